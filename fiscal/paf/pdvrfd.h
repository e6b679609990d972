// The fiscal-tape file (RFD) of a printer without a detail memory: during the day each coupon,
// item, payment and other document goes to work files of the printer's log folder; at the Z
// reduction, or when the printer's movement day has changed, the day's file is composed from
// them, signed with the EAD line and filed in the printer's month folder.
#pragma once

#include <fiscal/paf/pdvead.h>

#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class TSistema;

class EPdvRFD : public PdvError {
public:
    using PdvError::PdvError;
};
// A folder could not be made.
class EPdvRFDDirInvalido : public EPdvRFD {
public:
    using EPdvRFD::EPdvRFD;
};
class EPdvRFDSH_Invalido : public EPdvRFD {
public:
    using EPdvRFD::EPdvRFD;
};
class EPdvRFDINIIncompleto : public EPdvRFD {
public:
    using EPdvRFD::EPdvRFD;
};

class TPdvRFD;

class TPdvRFDItemCupom {
public:
    QString Descricao;
    double ValorUnitario = 0;
    double Qtd = 0;
    QString Aliquota;
    QString Codigo;
    double Desconto = 0;
    QChar Cancelado() const { return m_cancelado; }
    // "S" or "N", either case.
    void SetCancelado(const QString &v);
    QString Unidade;
    double Acrescimo = 0;

private:
    QChar m_cancelado = u'N';
};

class TPdvRFDPagamentoCupom {
public:
    double ValorPago = 0;
    QString Descricao() const { return m_descricao; }
    void SetDescricao(const QString &v) { m_descricao = v.left(15); }

private:
    QString m_descricao;
};

// The open coupon, mirrored in "cupom.ini" until it is unloaded into the day's work files.
class TPdvRFDCupom {
public:
    explicit TPdvRFDCupom(TPdvRFD *AOwner) : Owner(AOwner) {}

    TPdvRFD *Owner;
    int CCF = 0;
    int COO = 0;
    double SubTotal = 0;
    double Desconto = 0;
    QDateTime DataEmissao;
    QChar TipoDesconto() const { return m_tipoDesconto; }
    void SetTipoDesconto(const QString &v);
    QChar TipoAcrescimo() const { return m_tipoAcrescimo; }
    void SetTipoAcrescimo(const QString &v);
    double Acrescimo = 0;
    QChar OrdemDA() const { return m_ordemDA; }
    void SetOrdemDA(const QString &v);
    QChar Cancelado() const { return m_cancelado; }
    void SetCancelado(const QString &v);
    double TotalLiquido = 0;
    QString NomeConsumidor;
    QString DoctoConsumidor() const { return m_docto; }
    // Digits only.
    void SetDoctoConsumidor(const QString &v);
    QList<TPdvRFDItemCupom> Itens;
    QList<TPdvRFDPagamentoCupom> Pagamentos;

    QString NomeArq() const { return m_nomeArq; }
    // Resets the coupon and loads the file when it exists.
    void SetNomeArq(const QString &arquivo);

    void VendeItem(const TPdvRFDItemCupom &item);
    void CancelaItemVendido(int NumItem);
    void EfetuaPagamento(const QString &Descricao, double Valor);
    // The coupon's E14, E15 and E21 lines into the work files; the coupon reset and its file gone.
    void Descarrega();
    void Zerar();
    void GravarArquivo();

private:
    void LerArquivo();

    QChar m_tipoDesconto = u'V';
    QChar m_tipoAcrescimo = u'V';
    QChar m_ordemDA = u'D';
    QChar m_cancelado = u'N';
    QString m_docto;
    QString m_nomeArq;
};

// TPdvRFD: linked to a fiscal-printer driver (the link is two-way), which calls it around its
// commands. The files are signed with the installation's EAD key unless OnGetKeyRSA or
// OnCalcEAD say otherwise.
class TPdvRFD : public TPdvECFRFD {
public:
    using TCalcHashLog = std::function<void(const QString &Linha, QString &Hash)>;
    using TGetKeyHashLog = std::function<void(QString &Chave)>;

    // The system whose data folder keeps the signing key; it outlives the object.
    explicit TPdvRFD(const TSistema &sistema);
    ~TPdvRFD() override;
    TPdvRFD(const TPdvRFD &) = delete;
    TPdvRFD &operator=(const TPdvRFD &) = delete;

    QString DirECF() const { return m_dirECF; }
    QString DirECFLog() const { return m_dirECFLog; }
    bool Ativo() const override { return m_ativo; }
    void SetAtivo(bool v);

    TPdvECF *ECF() const { return m_ecf; }
    // Anything that is not a fiscal-printer driver raises "PdvRFD.ECF deve ser do tipo TPdvECF".
    template<typename Driver> void SetECF(Driver *driver)
    {
        TPdvECF *ecf = dynamic_cast<TPdvECF *>(driver);
        if (driver && !ecf)
            throw EPdvRFD(QStringLiteral("PdvRFD.ECF deve ser do tipo TPdvECF"));
        ligaEcf(ecf);
    }

    // Empty: the program's folder + "RFD". Refused while active.
    QString DirRFD();
    void SetDirRFD(const QString &dir);

    TPdvRFDCupom &Cupom() { return m_cupom; }
    TPdvEAD &EAD() { return m_ead; }
    // Signs the finished file instead of the EAD component.
    std::function<void(const QString &Arquivo)> OnCalcEAD;
    // The EAD component's private-key event; by default the installation's key.
    TPdvEAD::TPdvEADGetChave OnGetKeyRSA() const { return m_ead.OnGetChavePrivada; }
    void SetOnGetKeyRSA(TPdvEAD::TPdvEADGetChave evento) { m_ead.OnGetChavePrivada = std::move(evento); }

    QString SH_Linha1() const { return m_shLinha1; }
    void SetSH_Linha1(const QString &v) { m_shLinha1 = v.left(42); }
    QString SH_CNPJ() const { return m_shCnpj; }
    void SetSH_CNPJ(const QString &v);
    QString SH_IE() const { return m_shIe; }
    void SetSH_IE(const QString &v);
    QString SH_IM() const { return m_shIm; }
    void SetSH_IM(const QString &v);
    QString SH_Linha2() const { return m_shLinha2; }
    void SetSH_Linha2(const QString &v) { m_shLinha2 = v.left(42); }
    QString SH_NumeroAplicativo() const { return m_shNumero; }
    void SetSH_NumeroAplicativo(const QString &v) { m_shNumero = v.left(2); }
    QString SH_COO() const { return m_shCoo; }
    void SetSH_COO(const QString &v);
    QString SH_NomeAplicativo() const { return m_shNome; }
    void SetSH_NomeAplicativo(const QString &v) { m_shNome = v.left(40); }
    QString SH_VersaoAplicativo() const { return m_shVersao; }
    void SetSH_VersaoAplicativo(const QString &v) { m_shVersao = v.left(10); }
    QString SH_RazaoSocial() const { return m_shRazao; }
    void SetSH_RazaoSocial(const QString &v) { m_shRazao = v.left(40); }

    QDate DiaMov() const { return m_diaMov; }
    QString AtoCotepe() const { return m_atoCotepe; }
    void SetAtoCotepe(const QString &v) { m_atoCotepe = v.left(15); }
    int ECF_CROAtual = 0;
    QString ECF_RFDID() const { return m_rfdid; }
    void SetECF_RFDID(const QString &v) { m_rfdid = v.toUpper().left(3); }
    QString ECF_NumSerie;
    QDateTime ECF_DataHoraSwBasico;

    QString CONT_RazaoSocial() const { return m_contRazao; }
    void SetCONT_RazaoSocial(const QString &v) { m_contRazao = v.left(40).trimmed(); }
    QString CONT_CNPJ() const { return m_contCnpj; }
    void SetCONT_CNPJ(const QString &v);
    QString CONT_IE() const { return m_contIe; }
    void SetCONT_IE(const QString &v);
    int CONT_NumUsuario = -1;
    double CONT_GTCadastro = -1;
    int CONT_CROCadastro = -1;
    QString CONT_Endereco() const { return m_contEndereco; }
    void SetCONT_Endereco(const QString &v) { m_contEndereco = v.left(120).trimmed(); }
    QDateTime CONT_DataHoraCadastro;

    TCalcHashLog OnCalcHashLog;
    TGetKeyHashLog OnGetKeyHashLog;

    QString DirECFMes() const { return m_dirECFMes; }
    QString ArqReducaoZ() const { return m_arqReducaoZ; }
    QString ArqRFD() const { return m_arqRFD; }
    bool IgnoraEcfMfd() const override { return m_ignoraEcfMfd; }
    void SetIgnoraEcfMfd(bool v) { m_ignoraEcfMfd = v; }

    // DirECF + "/PdvRFD.ini" (empty while DirECF is), DirRFD + "/rfdid.ini".
    QString ArqINI() const;
    QString ArqRFDID();

    // TPdvECFRFD: the driver's calls.
    void Ativar() override;
    void Desativar() override;
    void VerificaParametros() override;
    void AbreCupom() override;
    void VendeItem(const QString &Codigo, const QString &Descricao, double Qtd, double ValorUnitario,
                   const QString &Unidade, double ValorDescAcres, const QString &Aliquota) override;
    void CancelaItemVendido(int NumItem) override;
    void SubTotalizaCupom(double DescontoAcrescimo) override;
    void EfetuaPagamento(const QString &DescricaoFormaPagto, double Valor) override;
    void FechaCupom() override;
    void CancelaCupom(int COO) override;
    void Documento(const QString &Denominacao) override;
    void ReducaoZ(const QString &DadosReducaoZ) override;
    void EcfDestruido(TPdvECF *ecf) override;

    void LerINI();
    void GravarINI();
    // Brand, and " | " + model when the RFDID names one; empty when unknown.
    QString AchaRFDID(const QString &RFDID);
    // Writes the default "rfdid.ini" when the name is given and the file does not exist.
    void CriarArqRFDID(const QString &NomeArq);
    // DirECF + the month folder + the RFD file name of that day.
    QString NomeArqRFD(const QDate &DtMov) const;

    // The hash a work line carries after "|$|", and whether a line (with or without it) checks.
    QString CalcHashLinha(const QString &Linha) const;
    bool VerificaHashLinha(const QString &Linha) const;
    // Digits after the decimal separator of the value's shortest form, kept within 2 and 3.
    static int CasasDecimais(double valor);
    // Appends the line (and its hash) to a work file of the log folder.
    void GravaLinhaLog(const QString &arquivo, const QString &linha);
    // The now of the records: the printer's clock.
    QDateTime Agora() const;

private:
    void ligaEcf(TPdvECF *ecf);
    void VerificaNovoDia();
    void AtualizaDiaMov(const QDate &d);
    void CriaArqReducaoZ();
    void GerarArquivoRFD();
    void criaPasta(const QString &pasta) const;
    TPdvECF &ecf() const;

    bool m_ativo = false;
    bool m_ignoraEcfMfd = true;
    TPdvECF *m_ecf = nullptr;
    QString m_dirECF;
    QString m_dirECFLog;
    QString m_dirRFD;
    TPdvRFDCupom m_cupom{this};
    TPdvEAD m_ead;
    QString m_shLinha1, m_shCnpj, m_shIe, m_shIm, m_shLinha2, m_shNumero, m_shCoo, m_shNome, m_shVersao, m_shRazao;
    QDate m_diaMov;
    QString m_atoCotepe;
    QString m_rfdid;
    QString m_contRazao, m_contCnpj, m_contIe, m_contEndereco;
    QString m_dirECFMes;
    QString m_arqReducaoZ;
    QString m_arqRFD;

    friend class TPdvRFDCupom;
};
