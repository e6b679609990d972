/*
 * Reads and updates document series through short SQL statements, and runs the voiding of a range
 * of NF-e numbers. Executa does not call Valida, so the caller validates the request first.
 * Executa then drives a ServicosInutilizacaoNFe in a fixed order, configuration, service status
 * and request, and hands the answer to LeRetorno. ServicosInutilizacaoModulo carries out those
 * steps on the components held by the data module. Refused input comes back as a Result, an early
 * stop as an empty optional, and an unreadable answer as a PdvError.
 */
#include <fiscal/notas/ferdocfiscal_rules.h>

#include <fiscal/notas/nfe.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/nfecomponents.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfe/zovnfe.h>

#include <QtCore/QXmlStreamReader>

namespace {

// Primeiro and Localiza append their where clause to this text, so it must end in a space. The
// outer join keeps a document that has no matching municipality. documentoDe reads the columns by
// position, so the two change together.
const QString kSelectDocumento = QStringLiteral(
    "select DOF_COD, DOF_SER, DOF_INF, MUN_EST, DOF_NRA from DOCUMENTOFISCAL "
    "left outer join MUNICIPIO on MUN_COD = DOF_MUN ");

DocumentoFiscalFerramenta documentoDe(FbStatement &st)
{
    DocumentoFiscalFerramenta d;
    d.codigo = st.value(0).toString().trimmed();
    d.serie = st.value(1).toString().trimmed();
    d.cnpj = st.value(2).toString().trimmed();
    d.uf = st.value(3).toString().trimmed();
    d.numeroAtual = st.value(4).toLongLong();
    return d;
}

} // namespace

// The subquery keeps the lowest active code of each DOF_TIP and the ordering puts the smallest
// first. With active codes 3 and 7 of one kind and 5 of another, the rows are 3 and 5, and 3 is
// returned.
std::optional<DocumentoFiscalFerramenta> DocumentoFiscalFerramentas::Primeiro(FbDatabase &conexao)
{
    FbTransaction t(conexao, true, true);
    FbStatement st(t, kSelectDocumento + QStringLiteral(
                                             "where DOF_SIT = 'A' and DOF_COD = (select min(D.DOF_COD) from "
                                             "DOCUMENTOFISCAL D where D.DOF_SIT = 'A' and D.DOF_TIP = "
                                             "DOCUMENTOFISCAL.DOF_TIP) order by DOF_COD"));
    st.execute();
    if (!st.next())
        return std::nullopt;
    return documentoDe(st);
}

// Text that is not a whole number, blank included, finds nothing and runs no query. DOF_SIT is not
// tested, so an inactive document is found too.
std::optional<DocumentoFiscalFerramenta> DocumentoFiscalFerramentas::Localiza(FbDatabase &conexao,
                                                                            const QString &codigo)
{
    bool ok = false;
    const qint64 cod = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    FbTransaction t(conexao, true, true);
    FbStatement st(t, kSelectDocumento + QStringLiteral("where DOF_COD = ?"));
    st.setParam(0, cod);
    st.execute();
    if (!st.next())
        return std::nullopt;
    return documentoDe(st);
}

// max gives one row even when the document has no notes, and its null then reads as 0. The code is
// converted without a check, which is why GravaNumeroAtual tests it before calling.
qint64 DocumentoFiscalFerramentas::MaiorNumeroUsado(FbDatabase &conexao, const QString &codigo)
{
    FbTransaction t(conexao, true, true);
    FbStatement st(t, QStringLiteral("select max(NFS_NRO) from NOTAFISCAL where NFS_DOF = ?"));
    st.setParam(0, codigo.trimmed().toLongLong());
    st.execute();
    return st.next() ? st.value(0).toLongLong() : 0;
}

Result<> DocumentoFiscalFerramentas::GravaNumeroAtual(FbDatabase &conexao, const QString &codigo,
                                                      const QString &numero)
{
    bool okCodigo = false, okNumero = false;
    const qint64 cod = codigo.trimmed().toLongLong(&okCodigo);
    const qint64 nra = numero.trimmed().toLongLong(&okNumero);
    if (!okCodigo)
        return Failure(QStringLiteral("Favor Informar o Documento Fiscal!"));
    if (!okNumero)
        return Failure(QStringLiteral("Favor Informar o Número Atual!"));
    const qint64 maior = MaiorNumeroUsado(conexao, codigo);
    // Equality passes: with 120 as the highest number issued, 119 is refused while 120 and 121 are
    // stored.
    if (nra < maior)
        return Failure(QStringLiteral("O número atual não pode ser menor que o último número utilizado (%1)!")
                           .arg(maior));
    TransactionGuard g(conexao);
    FbStatement st(g.transaction(), QStringLiteral("update DOCUMENTOFISCAL set DOF_NRA = ? where DOF_COD = ?"));
    st.setParam(0, nra);
    st.setParam(1, cod);
    st.execute();
    g.commit();
    return {};
}

ServicosInutilizacaoNFe::~ServicosInutilizacaoNFe() = default;

// FiscalNoteConfig takes both components by reference, so voiding an NF-e range needs the NFC-e
// component present as well. Only success or failure is handed on.
bool ServicosInutilizacaoModulo::LoadConfig(const QString &documento, const QString &cnpj, const QString &uf)
{
    auto *nfe = dynamic_cast<NfeComponent *>(m_dm.zovNFe());
    auto *nfce = dynamic_cast<NfeComponent *>(m_dm.zovNFCe());
    if (!nfe || !nfce)
        PDV_SERVICO_AUSENTE("NF-e");
    const LoadConfigResult r = FiscalNoteConfig(m_dm.Sistema(), m_dm.Conexao(), m_dm.QryPropriedade(), *nfe, *nfce)
                                   .LoadConfig(documento, cnpj, uf, QString());
    return r.ok();
}

// Looked up on each call instead of being stored. The cast goes to the concrete kit class because
// InutilizarNF is called on it, whereas LoadConfig works through NfeComponent.
nfe::TzovNFe &ServicosInutilizacaoModulo::componente()
{
    auto *c = dynamic_cast<nfe::TzovNFe *>(m_dm.zovNFe());
    if (!c)
        PDV_SERVICO_AUSENTE("NF-e");
    return *c;
}

// PRS_AFEN is read from the property row at each call, so the query follows the row as it stands
// at that moment.
bool ServicosInutilizacaoModulo::VerificaStatusNFE(const std::function<void(const QString &)> &lbl)
{
    nfe::TzovNFe &c = componente();
    if (!m_dm.NFe())
        PDV_SERVICO_AUSENTE("serviços fiscais");
    return m_dm.NFe()->VerificaStatusNFE(m_dm.Conexao(), c,
                                         Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_AFEN")),
                                         m_dm.QryPropriedade(), lbl);
}

QString ServicosInutilizacaoModulo::InutilizarNF(const QString &notaId, const QString &ano, const QString &cnpj,
                                                 const QString &modelo, const QString &serie,
                                                 const QString &inicial, const QString &final_,
                                                 const QString &justificativa)
{
    return componente().InutilizarNF(notaId, ano, cnpj, modelo, serie, inicial, final_, justificativa);
}

// The first failing check wins, so one message and one field come back. foco is written only on a
// refusal and keeps the caller's value on success.
Result<> InutilizacaoNFe::Valida(const PedidoInutilizacao &p, Campo *foco)
{
    auto recusa = [foco](Campo c, const char *texto) -> Result<> {
        if (foco)
            *foco = c;
        return Failure(QString::fromUtf8(texto));
    };
    if (p.documento.trimmed().isEmpty())
        return recusa(Documento, "Favor Informar o Documento Fiscal!");
    if (p.serie.trimmed().isEmpty())
        return recusa(Serie, "Favor Informar a Série!");
    if (p.ano.trimmed().size() < 4)
        return recusa(Ano, "Favor Informar o Ano de Inutilização!");
    if (p.inicial <= 0)
        return recusa(Inicial, "Favor Informar a Faixa Inicial!");
    if (p.final_ <= 0)
        return recusa(Final, "Favor Informar a Faixa Final!");
    // Equal ends pass, which lets a single number be voided, such as 10 to 10.
    if (p.inicial > p.final_)
        return recusa(Inicial, "Favor Informar a Faixa Inicial Menor que a Faixa Final!");
    if (p.justificativa.size() < 15)
        return recusa(Justificativa, "Favor Informar a Justificativa com no Mínimo 15 Caracteres!");
    return {};
}

// A series that is not a number, such as "U", is only trimmed.
QString InutilizacaoNFe::SerieNumerica(const QString &serie)
{
    bool ok = false;
    const qint64 n = serie.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : serie.trimmed();
}

// profundidade counts the open elements: the root is 1, infInut 2 and its fields 3. A cStat at
// another depth, or under a sibling of infInut, is ignored.
InutilizacaoNFe::Retorno InutilizacaoNFe::LeRetorno(const QString &xml)
{
    QXmlStreamReader r(xml);
    Retorno ret;
    QString cStat, xMotivo;
    int profundidade = 0;
    bool dentro = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++profundidade;
            // readElementText also consumes the closing tag, so the end branch below never sees it
            // and the decrement beside each call takes the depth from 3 back to 2. Without it, the
            // end of infInut would be met at depth 3 and dentro would stay true.
            if (profundidade == 2 && r.name() == QLatin1String("infInut"))
                dentro = true;
            else if (dentro && profundidade == 3 && r.name() == QLatin1String("cStat"))
                cStat = r.readElementText(), --profundidade;
            else if (dentro && profundidade == 3 && r.name() == QLatin1String("xMotivo"))
                xMotivo = r.readElementText(), --profundidade;
        } else if (r.isEndElement()) {
            // Tested before the decrement, while the element being closed still counts in the
            // depth.
            if (profundidade == 2)
                dentro = false;
            --profundidade;
        }
    }
    // A syntax error also ends the loop, so whatever was read from a broken answer is discarded
    // here.
    if (r.hasError())
        throw PdvError(QStringLiteral("Retorno inválido: ") + r.errorString());
    // A missing or non-numeric cStat converts to 0 and so counts as refused.
    if (cStat.trimmed().toInt() == 102) {
        ret.inutilizada = true;
        return ret;
    }
    ret.erro = cStat + QStringLiteral(": ") + xMotivo;
    return ret;
}

// Configuration comes first because the status query and the request run on the component it sets
// up. Either of them failing ends the run before anything is sent for voiding.
std::optional<InutilizacaoNFe::Retorno> InutilizacaoNFe::Executa(ServicosInutilizacaoNFe &servicos, const TNFe &nfe,
                                                               const PedidoInutilizacao &p,
                                                               const std::function<void(const QString &)> &lbl)
{
    if (!servicos.LoadConfig(p.documento.trimmed(), p.cnpj, p.uf))
        return std::nullopt;
    if (!servicos.VerificaStatusNFE(lbl))
        return std::nullopt;
    lbl(QStringLiteral("---> Env. Inutilização"));
    // For year "2024", series "001" and range 10 to 12, the call carries "24", "1", "10" and "12".
    // The model is fixed at 55 whatever document was chosen.
    const QString resposta = servicos.InutilizarNF(QString(), AnoDoisDigitos(p.ano), p.cnpj, QStringLiteral("55"),
                                                   SerieNumerica(p.serie), QString::number(p.inicial),
                                                   QString::number(p.final_),
                                                   RetiraCaracteresEspeciais(p.justificativa, false, true));
    lbl(QStringLiteral("<--- Retorno"));
    // The text passes through RemoveInvalidoXml first because LeRetorno throws on malformed XML.
    return LeRetorno(nfe.RemoveInvalidoXml(resposta));
}
