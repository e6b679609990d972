// The identification the PAF components share: the software house, a program file with its
// MD5, the program's profile, one authorised fiscal printer with its last grand total, and the
// pre-sale documents a printer report lists.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <deque>

// A list that owns its items; positions are stable while items are appended.
template<typename T> class TPdvListaPAF {
public:
    T &New() { return m_itens.emplace_back(); }
    void Add(const T &item) { m_itens.push_back(item); }
    void Insert(int index, const T &item) { m_itens.insert(m_itens.begin() + index, item); }
    void Clear() { m_itens.clear(); }
    int Count() const { return int(m_itens.size()); }
    T &GetObject(int i) { return m_itens[size_t(i)]; }
    const T &GetObject(int i) const { return m_itens[size_t(i)]; }
    void SetObject(int i, const T &item) { m_itens[size_t(i)] = item; }
    T &operator[](int i) { return m_itens[size_t(i)]; }
    const T &operator[](int i) const { return m_itens[size_t(i)]; }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }
    auto begin() { return m_itens.begin(); }
    auto end() { return m_itens.end(); }

protected:
    std::deque<T> m_itens;
};

class TPdvECFEmpresa {
public:
    QString CNPJ() const { return m_cnpj; }
    // CNPJ and IM keep their digits only (14 at most); an IE does too unless it is "ISENTO".
    void SetCNPJ(const QString &v);
    QString IE() const { return m_ie; }
    void SetIE(const QString &v);
    QString IM() const { return m_im; }
    void SetIM(const QString &v);

    QString Uf;
    QString Cep;
    QString RazaoSocial;
    QString Contato;
    QString Cidade;
    QString Endereco;
    QString Telefone;
    QString Email;

private:
    QString m_cnpj;
    QString m_ie;
    QString m_im;
};

class TPdvECFArquivo {
public:
    QString MD5() const { return m_md5; }
    // The first 32 characters, trimmed, upper case.
    void SetMD5(const QString &v);
    QString Nome() const { return m_nome; }
    // The first 40 characters, trimmed.
    void SetNome(const QString &v);

private:
    QString m_md5;
    QString m_nome;
};

class TPdvECFArquivos : public TPdvListaPAF<TPdvECFArquivo> {
public:
    using TPdvListaPAF::Add;
    // A new file of that name appended; its position.
    int Add(const QString &Nome);
};

enum class TPdvPAFTipoDesenvolvimento : quint8 { tpdComercializavel, tpdExclusivoProprio, tpdExclusivoTerceirizado };
enum class TPdvPAFTipoFuncionamento : quint8 { tpfStandAlone, tpfEmRede, tpfParametrizavel };
enum class TPdvPAFTipoIntegracao : quint8 { tpiRetaguarda, tpiPED, tpiAmbos, tpiNaoIntegra };

class TPdvECFInfoPaf {
public:
    QString Versao() const { return m_versao; }
    // The first 10 characters, trimmed.
    void SetVersao(const QString &v) { m_versao = v.left(10).trimmed(); }

    bool RecompoeNumSerie = false;
    TPdvECFArquivo PrincipalExe;
    QString Nome;
    bool DAVDiscrFormula = false;
    bool BarSimilarECFRestaurante = false;
    bool RealizaDAVECF = false;
    bool TransfPreVenda = false;
    bool BarSimilarECFComum = false;
    bool BarSimilarBalanca = false;
    QString UFContribuinte;
    bool UsaImpressoraNaoFiscal = false;
    bool TransportePassageiro = false;
    bool RealizaDAVNaoFiscal = false;
    bool IndiceTecnicoProd = false;
    bool RealizaPreVenda = false;
    bool TransfDAV = false;
    bool TotalizaValoresLista = false;
    bool DAVConfAnexoII = false;
    bool RealizaLancamentoMesa = false;
    TPdvPAFTipoDesenvolvimento TipoDesenvolvimento = TPdvPAFTipoDesenvolvimento::tpdComercializavel;
    TPdvPAFTipoFuncionamento TipoFuncionamento = TPdvPAFTipoFuncionamento::tpfStandAlone;
    bool ImpedeVendaVlrZero = false;
    bool AcumulaVolumeDiario = false;
    bool ArmazenaEncerranteIniFinal = false;
    bool EmiteContrEncerrAposREDZLEIX = false;
    bool IntegradoComBombas = false;
    bool CriaAbastDivergEncerrante = false;
    bool CadastroPlacaBomba = false;
    bool RealizaDAVOS = false;
    TPdvPAFTipoIntegracao IntegracaoPAFECF = TPdvPAFTipoIntegracao::tpiRetaguarda;
    bool RecompoeGT = false;
    bool EmitePED = false;
    bool MinasLegal = false;
    bool CupomMania = false;
    QString BancoDados;
    QString SistemaOperacional;
    QString Linguagem;
    bool TrocoEmCartao = false;
    bool NotaLegalDF = false;
    bool ParaibaLegal = false;
    QString PerfilRequisitos;

private:
    QString m_versao;
};

class TPdvAACECF {
public:
    int CRO = 0;
    QDateTime DtHrAtualizado;
    double ValorGT() const { return m_valorGT; }
    // Kept at two decimals.
    void SetValorGT(double v);
    QString NumeroSerie;
    int CNI = 0;

    // "serial|CRO|GT|yyyymmddhhnnss|CNI", the grand total with the shop's decimal comma. A line
    // of fewer than four fields changes nothing; one of four reads CNI 0; a moment that is no
    // date raises.
    QString LinhaDados() const;
    void SetLinhaDados(const QString &linha);

private:
    double m_valorGT = 0;
};

using TPdvAACECFs = TPdvListaPAF<TPdvAACECF>;

class TPdvECFIdentificacaoPAF {
public:
    QString NumeroLaudo;
    QString NumeroCredencimento;
    TPdvECFEmpresa Empresa;
    TPdvECFInfoPaf Paf;
    TPdvECFArquivos OutrosArquivos;
    TPdvAACECFs ECFsAutorizados;
    TPdvECFArquivo ArquivoListaAutenticados;
    QString VersaoER;
    QDateTime DataLaudo;
};

class TPdvECFDAV {
public:
    QString Titulo;
    double Valor = 0;
    int COO_Cupom = 0;
    int COO_Dav = 0;
    QString Numero;
    QDateTime DtEmissao;
    void Assign(const TPdvECFDAV &ADAV) { *this = ADAV; }
};

class TPdvECFDAVs : public TPdvListaPAF<TPdvECFDAV> {
public:
    // By emission day ("yyyymmdd") and then the trimmed number, as plain text.
    void Ordenar();
    double ValorTotalAcumulado() const;
};
