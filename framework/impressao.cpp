#include <framework/impressao.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/reportengine.h>
#include <core/sistema.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

ReportDevice *g_dispositivoImpressao = nullptr;

// The kinds as numbers only: the list reaches the query as text.
QString listaTiposDocumento(const QString &tipos)
{
    QStringList numeros;
    for (const QString &parte : tipos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (ok)
            numeros << QString::number(n);
    }
    return numeros.join(QLatin1Char(','));
}

// A column's value as the report prints it: dates as the shop reads them, amounts with their
// column's decimals and thousands grouping, pictures left to the report's pictures.
QString textoColunaRelatorio(const QVariant &v, const FbColumn &coluna)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString();
    case QMetaType::Double:
        return FloatToStr(v.toDouble());
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Currency>())
        return FormatFloat(QStringLiteral(",0.") + QString(std::clamp(coluna.scale < 0 ? -coluna.scale : coluna.scale, 0, 4),
                                                           QLatin1Char('0')),
                           v.value<Currency>());
    return v.toString();
}

QList<ReportRecord> linhasConsulta(FbDatabase &db, const QString &sql)
{
    QList<ReportRecord> linhas;
    FbStatement st(db.readTransaction(), sql);
    st.execute();
    const QList<FbColumn> colunas = st.columns();
    while (st.next()) {
        ReportRecord r;
        for (int i = 0; i < colunas.size(); ++i)
            r.campos.insert(colunas[i].name, textoColunaRelatorio(st.value(i), colunas[i]));
        linhas << r;
    }
    st.close();
    return linhas;
}

// The branch of the settings row, with the job's filter text and title: the header every
// template may print. One record even when the branch is not registered, so the title prints.
ReportRecord cabecalhoRelatorio(FbDatabase &db, const TConfiguraImpressao &job, QImage *logomarca)
{
    ReportRecord r;
    const int filial = FrmDM ? Propriedades(FrmDM->QryPropriedade()).inteiro(QStringLiteral("PRS_COD")) : 0;
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select FIL_COD as COD_FILIAL, FIL_APE as APELIDO_FILIAL, FIL_RAZ as RAZAO_FILIAL, "
                                  "FIL_NMF as NOME_FANTASIA_FILIAL, FIL_END as ENDERECO_FILIAL, FIL_NRO as NUMERO_FILIAL, "
                                  "FIL_CPL as COMPLEMENTO_FILIAL, FIL_BAI as BAIRRO_FILIAL, MUN_NOM as MUNICIPIO_FILIAL, "
                                  "MUN_EST as ESTADO_FILIAL, FIL_CEP as CEP_FILIAL, FIL_DDD as DDD_FONE_FILIAL, "
                                  "FIL_FON as FONE_FILIAL, FIL_DDC as DDD_CEL_FILIAL, FIL_CEL as CEL_FILIAL, "
                                  "FIL_DDF as DDD_FAX_FILIAL, FIL_FAX as FAX_FILIAL, FIL_TIP as CPF_CNPJ_FILIAL, "
                                  "FIL_INF as INFORMACAO_CPF_CNPJ_FILIAL, FIL_INE as INSCRICAO_ESTADAL_FILIAL, "
                                  "FIL_INM as INSCRICAO_MUNICIPAL_FILIAL, FIL_EMA as EMAIL_FILIAL, "
                                  "FIL_WEB as WEBSITE_FILIAL, FIL_LGM as LOGOMARCA_FILIAL from FILIAL left join MUNICIPIO "
                                  "on MUN_COD = FIL_MUN where FIL_COD = :FIL_COD"));
    st.setParam(QStringLiteral("FIL_COD"), filial);
    st.execute();
    const QList<FbColumn> colunas = st.columns();
    const bool achou = st.next();
    for (int i = 0; i < colunas.size(); ++i) {
        const QVariant v = achou ? st.value(i) : QVariant();
        r.campos.insert(colunas[i].name, textoColunaRelatorio(v, colunas[i]));
        if (colunas[i].name == QLatin1String("LOGOMARCA_FILIAL") && v.typeId() == QMetaType::QByteArray)
            *logomarca = QImage::fromData(v.toByteArray());
    }
    st.close();
    QString filtros = job.fFiltros;
    if (filtros.size() > 3000)
        filtros = filtros.left(3000) + QStringLiteral(" (...)");
    r.campos.insert(QStringLiteral("FILTROS"), filtros.left(32000));
    r.campos.insert(QStringLiteral("TITULO_RELATORIO"), job.fTitulo.left(100));
    return r;
}

// The header as a dataset of its own, holding every other dataset as its details (a template
// banded on it prints lists on one page), and as a detail of each master record.
void ligaCabecalho(ReportData &dados, const ReportRecord &cabecalho)
{
    ReportRecord c = cabecalho;
    for (auto it = dados.datasets.cbegin(); it != dados.datasets.cend(); ++it)
        c.detalhes.insert(it.key(), it.value());
    for (ReportRecord &m : dados.datasets[QStringLiteral("Documento")])
        m.detalhes.insert(QStringLiteral("Cabecalho"), {cabecalho});
    dados.datasets.insert(QStringLiteral("Cabecalho"), {c});
}

QString juntaSql(const QString &sql, const QString &complemento)
{
    return complemento.isEmpty() ? sql : sql + QLatin1Char(' ') + complemento;
}

// A screen field reaches the printout when it is shown, or hidden and tagged -99; -100 keeps a
// shown one out.
bool campoImprimivel(const TField &f)
{
    return f.Tag() != -100 && (f.Visible() || f.Tag() == -99);
}

QList<ReportRecord> registrosTela(TClientDataSet *ds)
{
    QList<ReportRecord> linhas;
    if (!ds || !ds->Active())
        return linhas;
    const TBookmark marca = ds->GetBookmark();
    ds->First();
    while (!ds->Eof()) {
        ReportRecord r;
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (const TField *f = ds->Fields(i); campoImprimivel(*f))
                r.campos.insert(f->FieldName(), f->DisplayText());
        linhas << r;
        ds->Next();
    }
    if (ds->BookmarkValid(marca))
        ds->GotoBookmark(marca);
    return linhas;
}

// Every master record gets the items (and sub-items) as details: those whose master fields
// match, or all of them when no field links them.
void ligaDetalhes(ReportData &dados, const QStringList &campos)
{
    QList<ReportRecord> &mestres = dados.datasets[QStringLiteral("Documento")];
    for (ReportRecord &m : mestres) {
        for (const QString &nome : {QStringLiteral("DocumentoItens"), QStringLiteral("DocumentoSubItens")}) {
            QList<ReportRecord> itens;
            for (const ReportRecord &i : dados.datasets.value(nome)) {
                const bool liga = std::all_of(campos.cbegin(), campos.cend(), [&](const QString &c) {
                    return i.campos.value(c) == m.campos.value(c);
                });
                if (liga)
                    itens << i;
            }
            m.detalhes.insert(nome, itens);
        }
    }
}

} // namespace

ReportData DadosTela(const TConfiguraImpressao &job)
{
    ReportData dados;
    dados.datasets.insert(QStringLiteral("Documento"), registrosTela(job.fDSItens));
    dados.datasets.insert(QStringLiteral("DocumentoItens"), registrosTela(job.fDSSubItens));
    dados.datasets.insert(QStringLiteral("DocumentoTotais"), registrosTela(job.fDSTotalizador));
    QStringList campos;
    for (const QString &c : job.FMasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        campos << c.trimmed().toUpper();
    ligaDetalhes(dados, campos);
    return dados;
}

TFrmImpressao::TFrmImpressao(QWidget *aOwner, const QString &tipos) : TFrmRelatorio(aOwner, tipos)
{
    Monta();
    CarregaDocumentos();
}

TFrmImpressao::TFrmImpressao(QWidget *aOwner, TParametro *parametro) : TFrmRelatorio(aOwner, parametro)
{
    if (parametro) {
        Parametro = parametro->Parametro;
        OrigemTela = parametro->Parametro2;
    }
    Monta();
    CarregaDocumentos();
}

void TFrmImpressao::SetDispositivo(ReportDevice *dispositivo) { g_dispositivoImpressao = dispositivo; }

void TFrmImpressao::Monta()
{
    setObjectName(QStringLiteral("FrmImpressao"));
    setWindowTitle(QStringLiteral("Imprimir"));
    CDSRelatorio = new TClientDataSet(this);
    CDSRelatorio->setObjectName(QStringLiteral("CDSRelatorio"));
    auto *linha = new QHBoxLayout(ClientArea());
    auto *rotulo = new QLabel(QStringLiteral("Documento"), ClientArea());
    DBCDocumento = new QComboBox(ClientArea());
    DBCDocumento->setObjectName(QStringLiteral("DBCDocumento"));
    DBCDocumento->setMaxVisibleItems(4);
    rotulo->setBuddy(DBCDocumento);
    linha->addWidget(rotulo);
    linha->addWidget(DBCDocumento, 1);
    connect(DBCDocumento, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && CDSRelatorio->Active() && i < CDSRelatorio->RecordCount())
            CDSRelatorio->SetRecNo(i + 1);
    });
}

void TFrmImpressao::CarregaDocumentos()
{
    CDSRelatorio->AddField(QStringLiteral("DOC_COD"), ftInteger);
    CDSRelatorio->AddField(QStringLiteral("DOC_DOT"), ftInteger);
    CDSRelatorio->AddField(QStringLiteral("DOC_NOM"), ftString, 100);
    CDSRelatorio->AddField(QStringLiteral("DOC_NIT"), ftInteger);
    CDSRelatorio->CreateDataSet();
    const QString lista = listaTiposDocumento(Parametro);
    if (lista.isEmpty())
        return;
    if (!FrmDM)
        PDV_SERVICO_AUSENTE("banco de dados");
    FbStatement st(FrmDM->Conexao().readTransaction(),
                   QStringLiteral("select DOC_COD, DOC_DOT, DOC_NOM, DOC_NIT from DOCUMENTO where DOC_DOT in (") + lista
                       + QStringLiteral(") order by DOC_COD"));
    st.execute();
    while (st.next()) {
        CDSRelatorio->AppendRecord({st.value(0), st.value(1), st.value(2), st.value(3)});
        DBCDocumento->addItem(st.value(2).toString());
    }
    st.close();
    CDSRelatorio->First();
    DBCDocumento->setCurrentIndex(CDSRelatorio->IsEmpty() ? -1 : 0);
}

void TFrmImpressao::FormShow()
{
    TFrmRelatorio::FormShow();
    DBCDocumento->setFocus();
}

void TFrmImpressao::ImprimeDocumento(TConfiguraImpressao *job, bool montaPDFMarketing)
{
    if (!job)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } volta;
    try {
        if (!FrmDM)
            PDV_SERVICO_AUSENTE("banco de dados");
        FbDatabase &db = FrmDM->Conexao();
        QString tipo, sqlCampos, sqlItens, sqlAgrupa, sqlSubItens, nome, saida, agrupa, impressora;
        int copias = 0;
        {
            FbStatement st(db.readTransaction(),
                           QStringLiteral("select DOT_TIP, DOT_SQL, DOT_SQI, DOT_SGI, DOT_SQS, DOC_NOM, DOC_TII, DOC_NRC, "
                                          "DOC_AGR, DOC_IMP from DOCUMENTO inner join DOCUMENTOTIPO on DOT_COD = DOC_DOT "
                                          "where DOC_COD = :DOC_COD"));
            st.setParam(QStringLiteral("DOC_COD"), job->fCodigoRelatorio);
            st.execute();
            if (!st.next()) {
                st.close();
                Messages::information(QStringLiteral("Documento %1 não cadastrado!").arg(job->fCodigoDocto));
                return;
            }
            tipo = st.value(0).toString().trimmed();
            sqlCampos = st.value(1).toString();
            sqlItens = st.value(2).toString();
            sqlAgrupa = st.value(3).toString();
            sqlSubItens = st.value(4).toString();
            nome = st.value(5).toString().trimmed();
            saida = st.value(6).toString().trimmed().toUpper();
            copias = st.value(7).toInt();
            agrupa = st.value(8).toString().trimmed().toUpper();
            impressora = st.value(9).toString().trimmed();
            st.close();
        }
        job->fTipo = tipo;

        ReportData dados;
        if (tipo == QLatin1String("S")) {
            const QString mestre = job->fSqlCampos.trimmed().isEmpty() ? sqlCampos : job->fSqlCampos;
            if (mestre.trimmed().isEmpty()) {
                Messages::information(QStringLiteral("SQL não encontrado para este documento."));
                return;
            }
            dados.datasets.insert(QStringLiteral("Documento"), linhasConsulta(db, juntaSql(mestre, job->fWhereCampos)));
            const QString itens = job->fSqlItens.trimmed().isEmpty() ? juntaSql(juntaSql(sqlItens, job->fWhereItens), sqlAgrupa)
                                                                    : juntaSql(juntaSql(job->fSqlItens, job->fWhereItens),
                                                                               job->fWhereItens.trimmed().isEmpty()
                                                                                   ? sqlAgrupa
                                                                                   : QString());
            if (!itens.trimmed().isEmpty())
                dados.datasets.insert(QStringLiteral("DocumentoItens"), linhasConsulta(db, itens));
            const QString sub = job->fSqlSubItens.trimmed().isEmpty() ? sqlSubItens : job->fSqlSubItens;
            if (!sub.trimmed().isEmpty())
                dados.datasets.insert(QStringLiteral("DocumentoSubItens"),
                                      linhasConsulta(db, juntaSql(sub, job->fWhereSubItens)));
            ligaDetalhes(dados, {});
        } else if (tipo == QLatin1String("T")) {
            dados = DadosTela(*job);
        } else {
            qWarning().noquote() << "Impressão de documento: o tipo" << job->fCodigoDocto << "de espécie" << tipo
                                 << "não é impresso por este programa.";
            Messages::information(QStringLiteral("Imprimir: esta função ainda não está disponível nesta versão do sistema."));
            return;
        }

        QImage logomarca;
        ligaCabecalho(dados, cabecalhoRelatorio(db, *job, &logomarca));
        if (!logomarca.isNull())
            dados.imagens.insert(QStringLiteral("LOGOMARCA_FILIAL"), logomarca);

        // The template is written to the user's report folder and always read from there.
        const QString nomeModelo = job->FileName();
        QByteArray modelo;
        {
            FbStatement st(db.readTransaction(),
                           QStringLiteral("select first 1 TEMPLATE from RB_ITEM where NAME = :NAME and FOLDER_ID >= 0"));
            st.setParam(QStringLiteral("NAME"), nomeModelo);
            st.execute();
            if (st.next())
                modelo = st.value(0).toByteArray();
            st.close();
        }
        const QString pasta = TSistema::GetInstance()->GetPathUserSistemaReport();
        QDir().mkpath(pasta);
        const QString cache = pasta + nomeModelo + QStringLiteral(".rtm");
        QFile::remove(cache);
        ReportOutput::gravaTexto(QString::fromUtf8(modelo), cache);
        const QList<ReportPage> paginas = ReportTemplate::load(cache).render(dados);

        const QString local = TIniFile(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ZeltoLocal"))
                                  .ReadString(QStringLiteral("Impressora personalizada"),
                                              QStringLiteral("Documento_%1").arg(job->fCodigoRelatorio), QString())
                                  .trimmed();
        if (!local.isEmpty())
            impressora = local;

        if (montaPDFMarketing) {
            ReportOutput::pdf(paginas, TSistema::GetInstance()->GetPathUserSistemaDocments() + QStringLiteral("Documento.pdf"),
                              nome);
            return;
        }
        if (saida == QLatin1String("P")) {
            ReportOutput::pdf(paginas, pasta + nome + QStringLiteral(".pdf"), nome);
            return;
        }
        if (saida == QLatin1String("H")) {
            ReportOutput::gravaTexto(ReportOutput::html(paginas), pasta + nome + QStringLiteral(".html"));
            return;
        }
        if (saida == QLatin1String("E")) {
            qWarning().noquote() << "Impressão de documento: a saída em planilha do documento" << job->fCodigoRelatorio
                                 << "não é gerada por este programa.";
            Messages::information(QStringLiteral("Imprimir: esta função ainda não está disponível nesta versão do sistema."));
            return;
        }
        if (!g_dispositivoImpressao)
            PDV_SERVICO_AUSENTE("impressão de documentos");
        const bool previa = saida == QLatin1String("V");
        const int vezes = agrupa == QLatin1String("S") ? (copias > 0 ? 1 : 0) : copias;
        for (int i = 0; i < vezes; ++i) {
            if (previa)
                g_dispositivoImpressao->mostra(paginas, nome);
            else
                g_dispositivoImpressao->imprime(paginas, impressora, agrupa == QLatin1String("S") ? copias : 1);
        }
    } catch (...) {
        const QString texto = errorText();
        qWarning().noquote() << "Impressão de documento" << job->fCodigoRelatorio << "falhou:" << texto;
        Messages::error(texto);
    }
}

void RegistraTelaImpressao(ReportDevice &dispositivo)
{
    TFrmImpressao::SetDispositivo(&dispositivo);
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmImpressao"), &TFrmImpressao::staticMetaObject,
                                  [](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmImpressao(owner, parametro);
                                  });
}
