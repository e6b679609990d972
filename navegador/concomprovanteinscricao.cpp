/*
 * Shows the registration proof of one CNPJ and turns its page source into fields. Each fresh copy
 * of the source decides whether "Grava" is enabled; pressing it leads to ProcessaGravacao, where
 * LeComprovante splits the memo's text and the town name is looked up for its code. The getters
 * hold nothing useful before that step has run.
 */
#include <navegador/concomprovanteinscricao.h>

#include <core/fbdatabase.h>
#include <navegador/consultacadastro_rules.h>

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// Returns 0 when there is no database, no town name or no matching row, so callers can treat 0 as
// "no code".
int codigoMunicipioComprovante(FbDatabase *db, const QString &nome, const QString &uf)
{
    if (!db || nome.isEmpty())
        return 0;
    FbStatement st(
        db->readTransaction(),
        QStringLiteral("select first 1 MUN_COD from MUNICIPIO where upper(MUN_NOM) = ? and upper(MUN_EST) = ?"));
    // Both sides of the comparison are in capitals, so the page's spelling may differ in case from
    // the table's.
    st.setParam(0, nome.toUpper());
    st.setParam(1, uf.toUpper());
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

} // namespace

TFrmConComprovanteInscricao::TFrmConComprovanteInscricao(QWidget *parent, FbDatabase *db, const QString &cnpj)
    : TFrmChromiumCEF4(parent), m_inscricao(cnpj), m_db(db)
{
    setObjectName(QStringLiteral("FrmConComprovanteInscricao"));
    setWindowTitle(QString::fromUtf8("Comprovante de Inscrição e Situação Cadastral"));
}

QString TFrmConComprovanteInscricao::GetURL()
{
    return UrlComprovante(m_inscricao);
}

void TFrmConComprovanteInscricao::AposObterCodigoFonte()
{
    BtnGrava->setEnabled(MemoCodFonte->toPlainText().contains(QLatin1String("NOME EMPRESARIAL")));
}

void TFrmConComprovanteInscricao::ProcessaGravacao(const QString &texto)
{
    TFrmChromiumCEF4::ProcessaGravacao(texto);
    const DadosComprovante d = LeComprovante(MemoCodFonte->toPlainText());
    BtnGrava->setEnabled(d.comprovante);
    m_razaoSocial = d.RazaoSocial;
    m_nomeFantasia = d.NomeFantasia;
    m_endereco = d.Endereco;
    m_numero = d.Numero;
    m_complemento = d.Complemento;
    m_bairro = d.Bairro;
    m_cep = d.Cep;
    m_nomeMunicipio = d.NomeMunicipio;
    m_uf = d.UF;
    m_abertura = d.Abertura;
    // Without a proof LeComprovante returns empty fields, which overwrite those of an earlier
    // read; the code is reset to 0 with them.
    m_codMunicipio = d.comprovante ? codigoMunicipioComprovante(m_db, m_nomeMunicipio, m_uf) : 0;
}
