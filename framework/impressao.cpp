#include <framework/impressao.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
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

QList<ReportRecord> linhasConsulta(FbDatabase &db, const QString &sql)
{
    QList<ReportRecord> linhas;
    FbStatement st(db.readTransaction(), sql);
    st.execute();
    const QList<FbColumn> colunas = st.columns();
    while (st.next()) {
        ReportRecord r;
        for (int i = 0; i < colunas.size(); ++i)
            r.campos.insert(colunas[i].name, st.value(i).toString());
        linhas << r;
    }
    st.close();
    return linhas;
}

QString juntaSql(const QString &sql, const QString &complemento)
{
    return complemento.isEmpty() ? sql : sql + QLatin1Char(' ') + complemento;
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
            r.campos.insert(ds->Fields(i)->FieldName(), ds->Fields(i)->AsString());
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
                                                                    : juntaSql(job->fSqlItens, job->fWhereItens);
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
