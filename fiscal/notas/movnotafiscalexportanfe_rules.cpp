/*
 * Turns a selection of stored notes into files on disk and then, if asked, into one mail. Exporta
 * checks the choices, reads the notes in one query and runs a short-lived NotaExportada over each
 * row. That object works out its folder first, then draws the PDF, writes the XML and prints,
 * adding what it wrote to a shared ResultadoExportacao. EnviaContador zips and mails from that
 * result, so it comes after Exporta. SetComponentes has to be called before an export that draws a
 * DANFE. Refusals return as Failure, a failed XML file only asks Cancela, and a failed issuer
 * configuration throws PdvError.
 */
#include <fiscal/notas/movnotafiscalexportanfe_rules.h>

#include <cloud/envioxmlcloud.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/sqlcomando.h>
#include <core/validators.h>
#include <fiscal/notas/emailnfe.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <platform/mail/pdvmailsmtp.h>
#include <sat/cfesat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>

namespace {

// Document columns can arrive as bytes, which are read as UTF-8. Other values go through
// QVariant's own conversion, where a null column gives an empty string.
QString nfxTexto(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The stored document written as it is, once it reads as XML.
bool nfxGrava(const QString &arquivo, const QString &xml, QString &erro)
{
    // The reader reports its end on an error too, so the loop finishes on broken text. This proves
    // only that the text is well formed, not that it is a valid note; an empty text counts as an
    // error.
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd())
        leitor.readNext();
    if (leitor.hasError()) {
        erro = leitor.errorString();
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier export of the same name as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit()) {
        erro = f.errorString();
        return false;
    }
    return true;
}

QString nfxCnpj(const QString &cnpj)
{
    return FormataCPFCNPJ(QStringLiteral("CNPJ"), cnpj.trimmed());
}

} // namespace

// All three arguments are held by reference, so the objects behind them must outlive the rules.
// The two components stay null until SetComponentes.
MovNotaFiscalExportaNfeRules::MovNotaFiscalExportaNfeRules(FbDatabase &db, const TClientDataSet &propriedade,
                                                           const TSistema &sistema)
    : m_db(db), m_prop(propriedade), m_sistema(sistema)
{
}

// The checks stop at the first refusal, and foco is written only then, so the caller gives it its
// starting value. Equal ends are accepted: 5 to 5 passes, 6 to 5 is refused.
Result<void> MovNotaFiscalExportaNfeRules::Valida(const OpcoesExportacao &o, CampoExportacao &foco)
{
    if (o.porNumero && o.final_ < o.inicial) {
        foco = CampoExportacao::Inicial;
        return Failure(QStringLiteral("Faixa inicial superior a faixa final, favor verificar!"));
    }
    if (!o.porNumero && o.ate < o.de) {
        foco = CampoExportacao::Apartir;
        return Failure(QStringLiteral("Data inicial superior a data final, favor verificar!"));
    }
    // One kind at least must be ticked, because consultaNotas joins the ticked kinds between
    // parentheses and an empty pair would not be valid SQL.
    if (!o.autorizadas && !o.canceladas && !o.inutilizadas && !o.denegadas && !o.cce) {
        foco = CampoExportacao::Autorizadas;
        return Failure(QStringLiteral("Nenhum status selecionado, favor verificar!"));
    }
    // A blank document passes and means no issuer filter. Otherwise the whole text must read as an
    // integer: "12" passes, "12a" is refused. consultaNotas converts the same text again and
    // relies on this.
    bool codigo = true;
    if (!o.documento.trimmed().isEmpty())
        o.documento.trimmed().toInt(&codigo);
    if (!codigo) {
        foco = CampoExportacao::Documento;
        return Failure(QStringLiteral("Documento fiscal inválido, favor verificar!"));
    }
    return {};
}

// The name depends on the range alone, not on the issuer or the ticked kinds, so exporting the
// same range again writes into the same folders and replaces files of the same name.
QString MovNotaFiscalExportaNfeRules::NomeFaixa(const OpcoesExportacao &o)
{
    if (o.porNumero)
        return QStringLiteral("Num_%1_%2").arg(o.inicial).arg(o.final_);
    return QStringLiteral("Emi_%1_%2")
        .arg(o.de.toString(QStringLiteral("ddMMyyyy")), o.ate.toString(QStringLiteral("ddMMyyyy")));
}

QString MovNotaFiscalExportaNfeRules::ChaveNuvem(const QString &status, const QString &numero, const QString &chave)
{
    // Number 1234 becomes forty zeros followed by 1234. Padding never shortens, so a longer number
    // would keep its length.
    if (status == QLatin1String("5"))
        return numero.trimmed().rightJustified(44, QLatin1Char('0'));
    return chave.trimmed();
}

// One note of an export: its row, folder and files, each file recorded in the export's result
// and copied to the cloud storage.
struct MovNotaFiscalExportaNfeRules::NotaExportada {
    // These references point at locals and arguments of Exporta, so the object must not outlive
    // one turn of its loop.
    MovNotaFiscalExportaNfeRules &regras;
    const OpcoesExportacao &o;
    const QVariantMap &n;
    ResultadoExportacao &r;
    // Owned by Exporta and shared by the notes of one export: it holds the issuer last configured.
    // Kept per note instead, it would make every drawn note load the configuration again.
    QString &emissorConfigurado;

    // Filled by preparaPasta, which therefore runs before anything else here. base is a path
    // without ending; each XML file adds its own, such as "_Autorizada.xml".
    QString modelo, pasta, status, base;
    int ambiente = 0;
    QString xmlAutorizado;
    bool temXml = false;
    // Set by configuraDanfe, so it stays empty for a note that draws nothing.
    QString modeloDanfe;

    QString campo(const char *c) const { return nfxTexto(n.value(QLatin1String(c))).trimmed(); }
    // False when the user stopped the export after a failed file.
    Result<bool> exporta(const QString &pastaNfe, const QString &pastaNfce);
    void preparaPasta(const QString &pastaNfe, const QString &pastaNfce);
    void configuraDanfe();
    void exportaDanfe();
    Result<void> exportaCfe();
    bool exportaXmls();
    void imprimeDanfe();
    void copia(TEnvioXmlCloud::TStatus tipo, const QString &arquivo, int evento);
    bool escreve(const QString &arquivo, const QString &xml, TEnvioXmlCloud::TStatus tipo, int evento, bool comErro);
};

// Runs the whole export in the caller's thread. A Failure or an exception in the middle leaves the
// files already written on disk, but the result listing them is lost; a stop chosen by the user
// still returns the result.
Result<ResultadoExportacao> MovNotaFiscalExportaNfeRules::Exporta(const OpcoesExportacao &o)
{
    CampoExportacao foco = CampoExportacao::Nenhum;
    if (const Result<void> v = Valida(o, foco); !v)
        return Failure(v.message());
    // Accepts native separators and guarantees the closing slash, since preparaPasta appends
    // folder names directly to the text. The folder is created here, so it exists even when the
    // query then finds no note.
    const auto normaliza = [](const QString &pasta) {
        QString p = QDir::fromNativeSeparators(pasta.trimmed());
        if (!p.endsWith(QLatin1Char('/')))
            p += QLatin1Char('/');
        QDir().mkpath(p);
        return p;
    };
    const QString pastaNfe = normaliza(o.pastaNfe);
    const QString pastaNfce = normaliza(o.pastaNfce);

    const QList<QVariantMap> notas = consultaNotas(o);
    if (notas.isEmpty())
        return Failure(QStringLiteral("Não existe nota fiscal para ser enviada, favor verificar!"));

    ResultadoExportacao r;
    QString emissorConfigurado;
    for (const QVariantMap &n : notas) {
        // Counted before the work, so the note at which the user stops is included in the total.
        ++r.notas;
        if (Progresso)
            Progresso(r.notas, int(notas.size()));
        // Aggregate initialisation follows the order of declaration: a new member placed among the
        // first five would shift these arguments.
        NotaExportada nota{*this, o, n, r, emissorConfigurado};
        const Result<bool> segue = nota.exporta(pastaNfe, pastaNfce);
        if (!segue)
            return Failure(segue.message());
        // A value of false is the user's choice, not an error: the loop ends and interrompida
        // later keeps EnviaContador from mailing a partial export.
        if (!segue.value()) {
            r.interrompida = true;
            break;
        }
    }
    return r;
}

QList<QVariantMap> MovNotaFiscalExportaNfeRules::consultaNotas(const OpcoesExportacao &o) const
{
    // Each ticked kind adds one alternative, joined with "or" below. A correction letter is not a
    // status, so it is matched by the presence of its XML and can bring in notes whatever their
    // status.
    QStringList estados;
    if (o.autorizadas)
        estados << QStringLiteral("NFS_STS = '3'");
    if (o.canceladas)
        estados << QStringLiteral("NFS_STS = '4'");
    if (o.inutilizadas)
        estados << QStringLiteral("NFS_STS = '5'");
    if (o.denegadas)
        estados << QStringLiteral("NFS_STS = '7'");
    if (o.cce)
        estados << QStringLiteral("NFC.NFC_XML is not null");
    // The left joins keep notes that have no stored XML, no town or no letter; these are visited
    // and counted although they may give no file. The subquery keeps only the highest event among
    // letters with status '2', so a note does not repeat once per letter.
    QString sql = QStringLiteral(
        "select NFS_COD, NFS_NRO, NFS_CHA, NFS_STS, NFS_MOD, NFE_XML, NFE_XMC, NFC.NFC_XML, NFC.NFC_EVT, DOF_COD, "
        "DOF_INF, DOF_INE, DOF_RAZ, DOF_MOD, DOF_OSF, DOF_LGM, MUN_EST from NOTAFISCAL "
        "left join NOTAFISCALNFE on NFE_NFS = NFS_COD "
        "inner join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
        "left join MUNICIPIO on MUN_COD = DOF_MUN "
        "left join NOTAFISCALCCE NFC on NFC.NFC_NFS = NFS_COD and NFC.NFC_STS = '2' and NFC.NFC_EVT = "
        "(select max(NFC_EVT) from NOTAFISCALCCE where NFC_NFS = NFS_COD and NFC_STS = '2') "
        "where NFS_MOD in ('55', '65', '59') and NFS_TGN = '1'");
    // Values are appended in the same order as their question marks enter the text; a new
    // condition has to keep both in step.
    QVariantList params;
    if (o.porNumero) {
        sql += QStringLiteral(" and NFS_NRO between ? and ?");
        params << o.inicial << o.final_;
    } else {
        sql += QStringLiteral(" and NFS_DTE between ? and ?");
        params << o.de << o.ate;
    }
    sql += QStringLiteral(" and (") + estados.join(QStringLiteral(" or ")) + QStringLiteral(")");
    if (!o.documento.trimmed().isEmpty()) {
        sql += QStringLiteral(" and NFS_DOF = ?");
        params << o.documento.trimmed().toInt();
    }
    if (o.ativo)
        sql += QStringLiteral(" and DOF_SIT = 'A'");
    // Sorting by issuer first keeps each issuer's notes together, which lets configuraDanfe load a
    // configuration once per issuer instead of at every change back and forth.
    sql += QStringLiteral(" order by DOF_COD, NFS_NRO, NFS_COD");

    return Sql::linhasPorNome(m_db, sql, params);
}

// The order matters: the folder and names come first, the component configuration before any
// drawing, and printing last, so that a stop during the XML files also skips the printer.
Result<bool> MovNotaFiscalExportaNfeRules::NotaExportada::exporta(const QString &pastaNfe, const QString &pastaNfce)
{
    preparaPasta(pastaNfe, pastaNfce);
    xmlAutorizado = nfxTexto(n.value(QStringLiteral("NFE_XML")));
    temXml = !xmlAutorizado.trimmed().isEmpty();
    // Model 59 is left out because its PDF is made by exportaCfe. The status plays no part: a
    // cancelled note that still has its authorised XML gets a PDF too.
    const bool danfePdf = o.pdf && temXml && modelo != QLatin1String("59");
    // The components draw every DANFE, the printed one of a SAT note included: configured
    // once per issuer, when one is drawn at all.
    if (danfePdf || (o.imprimir && temXml))
        configuraDanfe();
    if (danfePdf)
        exportaDanfe();
    if (o.pdf && temXml && modelo == QLatin1String("59"))
        if (const Result<void> cfe = exportaCfe(); !cfe)
            return Failure(cfe.message());
    const bool segue = exportaXmls();
    if (segue && o.imprimir && temXml)
        imprimeDanfe();
    return segue;
}

// The note's folder under its issuer's, the issuer counted once, and the names its files take.
void MovNotaFiscalExportaNfeRules::NotaExportada::preparaPasta(const QString &pastaNfe, const QString &pastaNfce)
{
    modelo = campo("NFS_MOD");
    // Overwritten by each note, so it ends as the model of the last one visited, which Producao
    // uses to choose the environment setting.
    r.ultimoModelo = modelo;
    // Only model 65 goes to the NFC-e folder; 55 and 59 share the other. For "C:/nfe/" and numbers
    // 1 to 10 the root is "C:/nfe/Exportacao_XML/Num_1_10". If both folders are the same there is
    // one root, listed once, so the archive is not given it twice.
    const QString raiz =
        (modelo == QLatin1String("65") ? pastaNfce : pastaNfe) + QStringLiteral("Exportacao_XML/") + NomeFaixa(o);
    if (!r.raizes.contains(raiz))
        r.raizes << raiz;
    pasta = raiz + QStringLiteral("/DOC_") + campo("DOF_COD") + QLatin1Char('_') + campo("DOF_INF") + QLatin1Char('/');
    QDir().mkpath(pasta);
    // Issuers are told apart by DOF_INF, not by DOF_COD: two records with the same registration
    // appear once in the message.
    bool novo = true;
    for (const auto &e : r.emitentes)
        novo = novo && e.cnpj != campo("DOF_INF");
    if (novo)
        r.emitentes.append({campo("DOF_INF"), campo("DOF_RAZ")});

    status = campo("NFS_STS");
    base = pasta + campo("NFS_NRO") + QLatin1Char('_') + campo("NFS_CHA");
    // Each model family has its own environment setting, read per note so that copia decides by
    // the note's own model.
    const Propriedades prop(regras.m_prop);
    ambiente = prop.inteiro(modelo == QLatin1String("65") ? QStringLiteral("PRS_CAMB") : QStringLiteral("PRS_AAMB"));
}

// Leaves the components ready for this note's issuer and picks its layout. Both components are
// needed even for a single model, because the configuration fills the two together.
void MovNotaFiscalExportaNfeRules::NotaExportada::configuraDanfe()
{
    if (!regras.m_nfe || !regras.m_nfce)
        PDV_SERVICO_AUSENTE("componentes da NF-e e da NFC-e");
    const QString emissor = campo("DOF_COD");
    if (emissor != emissorConfigurado) {
        const LoadConfigResult c =
            FiscalNoteConfig(regras.m_sistema, regras.m_db, regras.m_prop, *regras.m_nfe, *regras.m_nfce)
                .LoadConfig(campo("DOF_COD"), campo("DOF_INF"), campo("MUN_EST"), QString());
        if (!c)
            throw PdvError(c.message());
        // Remembered only after a successful load. The names are compared as text, and the first
        // note always loads because no issuer has been stored yet.
        emissorConfigurado = emissor;
    }
    // Read after the configuration, which fills the layout slots, and for each note again, since
    // modeloDanfe belongs to the note while the configuration is kept between notes.
    if (auto *c = dynamic_cast<nfe::TzovNFe *>(regras.m_nfe))
        modeloDanfe = ModeloDanfe(c->DanfeSettings(), Propriedades(regras.m_prop).inteiro(QStringLiteral("PRS_ADAN")));
}

// Reached only for models 55 and 65, after configuraDanfe. The PDF is listed in arquivos but not
// copied to the cloud.
void MovNotaFiscalExportaNfeRules::NotaExportada::exportaDanfe()
{
    QDir().mkpath(pasta + QStringLiteral("PDF"));
    const QString pdf = pasta + QStringLiteral("PDF/") + campo("NFS_NRO") + QLatin1Char('_') + campo("NFS_CHA")
                        + QStringLiteral(".pdf");
    if (modelo == QLatin1String("65")) {
        auto *c = dynamic_cast<nfce::TzovNFCe *>(regras.m_nfce);
        if (!c)
            PDV_SERVICO_AUSENTE("componente da NFC-e");
        c->ExportarDanfce(QStringLiteral("1"), xmlAutorizado, QString(), 1, pdf);
    } else {
        auto *c = dynamic_cast<nfe::TzovNFe *>(regras.m_nfe);
        if (!c)
            PDV_SERVICO_AUSENTE("componente da NF-e");
        c->ExportarDanfe(QStringLiteral("1"), xmlAutorizado, modeloDanfe, 1, pdf);
    }
    r.arquivos << pdf;
}

// The SAT receipt is made from the XML written beside it, which then goes.
Result<void> MovNotaFiscalExportaNfeRules::NotaExportada::exportaCfe()
{
    QDir().mkpath(pasta + QStringLiteral("PDF"));
    const QString arquivo = pasta + QStringLiteral("PDF/") + campo("NFS_NRO") + QLatin1Char('_') + campo("NFS_CHA")
                            + QStringLiteral(".xml");
    QString erro;
    // A file already there under this name is used as it is; otherwise the stored XML is written,
    // and only if it is well formed.
    if (!QFileInfo::exists(arquivo) && !nfxGrava(arquivo, xmlAutorizado, erro))
        return Failure(QStringLiteral("Erro: \r") + erro);
    // Empty or unreadable bytes give a null image, not an error.
    const QImage logo = QImage::fromData(n.value(QStringLiteral("DOF_LGM")).toByteArray());
    Result<QString> pdf = Failure(QString());
    // A PdvError is turned into a Failure here so that the temporary XML is removed on both paths
    // before the outcome is examined.
    try {
        TCFeSAT sat(regras.m_sistema, campo("DOF_INF"), campo("DOF_INE"), campo("DOF_OSF"), logo, 0);
        pdf = sat.ImprimeCfe(arquivo, true);
    } catch (const PdvError &e) {
        pdf = Failure(e.message());
    }
    QFile::remove(arquivo);
    if (!pdf)
        return Failure(QStringLiteral("Erro: \r") + pdf.message());
    r.arquivos << pdf.value();
    return {};
}

// The stored documents of the ticked kinds, then the latest correction letter; false once the
// user stopped after a failed file.
bool MovNotaFiscalExportaNfeRules::NotaExportada::exportaXmls()
{
    bool segue = true;
    if (o.xml) {
        // NFE_XML holds the authorised document; NFE_XMC is used for the cancellation, voiding or
        // denial, and the status tells which. A note with status 4 can thus give two files,
        // "_Autorizada.xml" and "_Cancelada.xml", when both kinds are ticked.
        const QString xml = nfxTexto(n.value(QStringLiteral("NFE_XML")));
        const QString xmc = nfxTexto(n.value(QStringLiteral("NFE_XMC")));
        if (segue && o.autorizadas && !xml.trimmed().isEmpty())
            segue = escreve(base + QStringLiteral("_Autorizada.xml"), xml, TEnvioXmlCloud::TStatus::stsAutorizada, 0,
                            false);
        if (segue && o.canceladas && !xmc.trimmed().isEmpty() && status == QLatin1String("4"))
            segue =
                escreve(base + QStringLiteral("_Cancelada.xml"), xmc, TEnvioXmlCloud::TStatus::stsCancelada, 0, false);
        if (segue && o.inutilizadas && !xmc.trimmed().isEmpty() && status == QLatin1String("5"))
            segue = escreve(base + QStringLiteral("_Inutilizada.xml"), xmc, TEnvioXmlCloud::TStatus::stsInutilizada, 0,
                            false);
        if (segue && o.denegadas && !xmc.trimmed().isEmpty() && status == QLatin1String("7"))
            segue =
                escreve(base + QStringLiteral("_Denegada.xml"), xmc, TEnvioXmlCloud::TStatus::stsDenegada, 0, false);
    }
    // Outside the test of o.xml, so the letter is written even with the XML option off. The query
    // can return letters of notes in other statuses, but only status 3 gets the file; event 2 ends
    // in "-cce-2.xml".
    const QString cce = nfxTexto(n.value(QStringLiteral("NFC_XML")));
    if (segue && o.cce && status == QLatin1String("3") && !cce.trimmed().isEmpty()) {
        const int evento = n.value(QStringLiteral("NFC_EVT")).toInt();
        segue = escreve(base + QStringLiteral("-cce-") + QString::number(evento) + QStringLiteral(".xml"), cce,
                        TEnvioXmlCloud::TStatus::stsCCE, evento, true);
    }
    return segue;
}

// Uses the layout set by configuraDanfe, which has run for each note that reaches this point.
void MovNotaFiscalExportaNfeRules::NotaExportada::imprimeDanfe()
{
    auto *c = dynamic_cast<nfe::TzovNFe *>(regras.m_nfe);
    if (!c)
        PDV_SERVICO_AUSENTE("componente da NF-e");
    if (o.tipoImpressao != 0)
        c->VisualizarDanfe(QStringLiteral("1"), xmlAutorizado, modeloDanfe);
    else
        // The program's current printer is the desktop's default one.
        c->ImprimirDanfe(QStringLiteral("1"), xmlAutorizado, modeloDanfe, QString());
}

// Production only.
void MovNotaFiscalExportaNfeRules::NotaExportada::copia(TEnvioXmlCloud::TStatus tipo, const QString &arquivo,
                                                        int evento)
{
    // The test uses the note's own environment, so one export can copy the notes of one model and
    // skip those of another.
    if (ambiente != 1)
        return;
    try {
        TEnvioXmlCloud::SendXMLAzure(tipo, arquivo, ChaveNuvem(status, campo("NFS_NRO"), campo("NFS_CHA")), evento, ambiente);
    } catch (const PdvError &e) {
        // An upload never stops the export; the shop finds it in the log.
        qWarning().noquote() << "Exportação: cópia na nuvem de" << arquivo << "falhou:" << e.message();
    }
}

// A file that cannot be written asks whether to stop; true goes on.
bool MovNotaFiscalExportaNfeRules::NotaExportada::escreve(const QString &arquivo, const QString &xml,
                                                          TEnvioXmlCloud::TStatus tipo, int evento, bool comErro)
{
    QString erro;
    // A file counts as exported, and is copied, only after it is safely in place; a failed one
    // appears in neither.
    if (nfxGrava(arquivo, xml, erro)) {
        r.arquivos << arquivo;
        copia(tipo, arquivo, evento);
        return true;
    }
    QString pergunta = QStringLiteral("Ocorreu algum problema na exportação da nota número ") + campo("NFS_NRO")
                       + QStringLiteral("!") + QStringLiteral("\r") + QStringLiteral("Deseja cancelar a exportação?");
    if (comErro)
        pergunta += QStringLiteral("\r") + erro;
    // Cancela answers true to stop, hence the negation. With no callback set the export goes on to
    // the next file.
    return !(regras.Cancela && regras.Cancela(pergunta));
}

QString MovNotaFiscalExportaNfeRules::ModeloDanfe(const nfe::TDanfeSettings &danfe, int prsAdan)
{
    // The configuration puts the label and 80 mm layouts in the cancellation and letter slots.
    switch (prsAdan) {
    case 1: return danfe.ModeloRetrato();
    case 2: return danfe.ModeloPaisagem();
    case 3: return danfe.ModeloDanfeSimplificado();
    case 4: return danfe.ModeloRetratoCancelamento();
    case 5: return danfe.ModeloRTMCCe();
    default: return QString();
    }
}

// One answer for the whole export, taken from the last note's model, unlike copia, which asks per
// note.
bool MovNotaFiscalExportaNfeRules::Producao(const ResultadoExportacao &r) const
{
    const Propriedades prop(m_prop);
    if (r.ultimoModelo == QLatin1String("65"))
        return prop.inteiro(QStringLiteral("PRS_CAMB")) == 1;
    return prop.inteiro(QStringLiteral("PRS_AAMB")) == 1;
}

QString MovNotaFiscalExportaNfeRules::Corpo(const ResultadoExportacao &r, const QString &zip)
{
    // Lines are joined with carriage returns, and the empty entries become blank lines between the
    // blocks.
    QStringList l;
    l << QStringLiteral("Foram Gerado(s) ") + QString::number(r.notas)
             + QStringLiteral(" Xml(s) referente a emissão de NFE da Empresa: ")
      << QString();
    for (const auto &e : r.emitentes)
        l << QStringLiteral("CNPJ         : ") + nfxCnpj(e.cnpj) << QStringLiteral("Razão Social : ") + e.razao
          << QString();
    l << QStringLiteral("Segue Anexo o arquivo ") + zip << QString()
      << QStringLiteral("Esta é uma mensagem automática e não deve ser respondida.");
    return l.join(QStringLiteral("\r"));
}

Result<QString> MovNotaFiscalExportaNfeRules::EnviaContador(const OpcoesExportacao &o, const ResultadoExportacao &r,
                                                            const std::function<void(const QString &)> &status)
{
    // The early returns are successes carrying the reason nothing was sent; Failure is kept for an
    // archive or a connection that failed.
    if (!o.email)
        return QString();
    if (!Producao(r))
        return QStringLiteral("Ambiente de homologação: o e-mail ao contador não foi enviado.");
    if (r.interrompida)
        return QStringLiteral("Exportação cancelada: o e-mail ao contador não foi enviado.");
    if (status)
        status(QStringLiteral("Gerando arquivo zip."));
    const QString nome = NomeFaixa(o) + QStringLiteral(".zip");
    // The archive is made beside the last root, not inside it, so it cannot take itself in:
    // ".../Num_1_10" gives ".../Num_1_10.zip". last() needs at least one root, which a completed
    // Exporta always leaves.
    const QString zip = r.raizes.last() + QStringLiteral(".zip");
    if (!CompactaArquivos(r.raizes, zip) || !QFileInfo::exists(zip))
        return Failure(QStringLiteral("Erro ao gerar arquivo zip!"));
    // Tested after zipping, so without an address the archive is still left beside the folder. An
    // unset EmailConfigurado counts as configured.
    if (o.contador.trimmed().isEmpty() || (EmailConfigurado && !EmailConfigurado()))
        return QStringLiteral("Nenhum e-mail configurado ou contador sem e-mail: o e-mail ao contador não foi "
                              "enviado.");
    if (status)
        status(QStringLiteral("Enviando email."));
    const Propriedades prop(m_prop);
    QString razao, emailFilial, cnpjFilial;
    {
        // The block destroys the statement before the mail starts. With no matching branch the
        // three texts stay empty, and the message goes without a branch sender.
        FbStatement st(m_db.readTransaction(),
                       QStringLiteral("select FIL_RAZ, FIL_EMA, FIL_INF from FILIAL where FIL_COD = ?"));
        st.setParam(0, prop.inteiro(QStringLiteral("PRS_COD")));
        st.execute();
        if (st.next()) {
            razao = nfxTexto(st.value(0)).trimmed();
            emailFilial = nfxTexto(st.value(1)).trimmed();
            cnpjFilial = nfxTexto(st.value(2)).trimmed();
        }
    }
    // The branch's address is used only when it is valid and the branch is itself the first issuer
    // in the export.
    const QString remetente =
        ValidaEmail(emailFilial, false, false) && !r.emitentes.isEmpty() && cnpjFilial == r.emitentes.first().cnpj
            ? emailFilial
            : QString();
    // Only a missing connection becomes a Failure; other exceptions pass to the caller, and the
    // archive then stays where it was made.
    try {
        TEmailNfe::EnviaMensagem(m_db, m_prop, m_sistema, o.contador.trimmed(),
                                 QStringLiteral("XML das Nfes Geradas pela ") + razao, QString(), zip, Corpo(r, nome),
                                 remetente);
    } catch (const ESmtpSemConexao &) {
        return Failure(QStringLiteral("Não foi possível conectar no servidor SMTP. Favor verificar!"));
    }
    // The archive ends inside the folder it holds, under the attachment's name.
    const QString destino = r.raizes.last() + QLatin1Char('/') + nome;
    // QFile::rename does not replace an existing file, so an archive left by an earlier export of
    // this range has to go first.
    QFile::remove(destino);
    QFile::rename(zip, destino);
    return QString();
}
