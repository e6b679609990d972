/*
 * Builds an edit screen for the three columns of TOTALIZADORPAF on top of the base registration
 * screen. The constructor binds the editors and the dataset handlers, FormCreate gives the base
 * its select, and the registration function stores a factory that makes the screen with the given
 * data module and serial source.
 */
#include <fiscal/blocox/fertotalizadorespaf.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>

#include <QtWidgets/QFormLayout>

TFrmFerTotalizadoresPAF::TFrmFerTotalizadoresPAF(QWidget *aOwner, TFrmDM &dm, TParametro *parametro,
                                                 std::function<QString()> serieImpressora)
    : TFrmCadastro(aOwner, &dm, parametro), m_serie(std::move(serieImpressora))
{
    setObjectName(QStringLiteral("FrmFerTotalizadoresPAF"));
    setWindowTitle(QStringLiteral("Totalizadores PAF para Bloco X"));
    resize(560, 420);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("TOTALIZADORPAF"));
    auto *form = new QFormLayout(TabCadastro);
    DBENumeroSerie = EditorLigado(TabCadastro, CDSCadastro, "DBENumeroSerie", "CTP_NFE", 20);
    DBETotalizadorImpressora = EditorLigado(TabCadastro, CDSCadastro, "DBETotalizadorImpressora", "CTP_R03", 7);
    DBETotalizadorBlocoX = EditorLigado(TabCadastro, CDSCadastro, "DBETotalizadorBlocoX", "CTP_CTP", 7);
    form->addRow(QStringLiteral("Número série"), DBENumeroSerie);
    form->addRow(QStringLiteral("Totalizador impressora"), DBETotalizadorImpressora);
    form->addRow(QStringLiteral("Totalizador bloco X"), DBETotalizadorBlocoX);
    // Runs at each opening, so the titles are applied again whenever the list is reopened. A
    // column the select does not bring is skipped.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"CTP_NFE", "Número série"}, {"CTP_R03", "Totalizador impressora"}, {"CTP_CTP", "Totalizador bloco X"}};
        for (const auto &[campo, titulo] : titulos)
            if (TField *f = ds.FindField(QLatin1String(campo)))
                f->SetDisplayLabel(QString::fromUtf8(titulo));
    };
    // The serial is asked for at each insert, so a new row gets the value current at that moment.
    // It is cut to 20 characters, the size given to its editor.
    CDSCadastro->AfterInsert = [this](TClientDataSet &ds) {
        if (m_serie)
            ds.FieldByName(QStringLiteral("CTP_NFE"))->SetAsString(m_serie().left(20));
    };
    CriaTela();
}

TFrmFerTotalizadoresPAF::~TFrmFerTotalizadoresPAF() = default;

QString TFrmFerTotalizadoresPAF::SqlLista()
{
    return QStringLiteral("select CTP_NFE, CTP_R03, CTP_CTP from TOTALIZADORPAF");
}

void TFrmFerTotalizadoresPAF::FormCreate()
{
    // Set before the base FormCreate runs, so the base finds this select already in place.
    SQLCadastro = SqlLista();
    TFrmCadastro::FormCreate();
}

void RegistraTelaTotalizadoresPAF(TFrmDM &dm, std::function<QString()> serieImpressora)
{
    // dm is captured by reference and must outlive the factory and its screens; the serial
    // function is copied.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerTotalizadoresPAF"), &TFrmFerTotalizadoresPAF::staticMetaObject,
                                  [&dm, serieImpressora](QWidget *owner, TParametro *p) -> QWidget * {
                                      return new TFrmFerTotalizadoresPAF(owner, dm, p, serieImpressora);
                                  });
}
