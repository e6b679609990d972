// The document printing dialog "Imprimir" (class name "TFrmImpressao"): it lists the documents of
// the wanted kinds and prints a job with the chosen document's stored template on the report
// engine's device.
#pragma once

#include <framework/relatorio.h>

class QComboBox;
class ReportDevice;
class TClientDataSet;
class TConfiguraImpressao;
struct ReportData;

// TFrmImpressao: created with a comma-separated list of document kinds ("3", "218,81,211"); its
// CDSRelatorio holds the DOCUMENTO rows of those kinds by DOC_COD, the box DBCDocumento their
// DOC_NOM. "F8-Confirma" ends with OK. Callers use the current row without showing the dialog
// when the list holds exactly one document.
class TFrmImpressao : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmImpressao(QWidget *aOwner, const QString &tipos);
    // The screen opener's path: Parametro is the kind list, Parametro2 the origin.
    TFrmImpressao(QWidget *aOwner, TParametro *parametro);

    TClientDataSet *CDSRelatorio = nullptr;
    QComboBox *DBCDocumento = nullptr;
    QString OrigemTela;

    // Prints the job with its document's template: the output kind, copies and printer of the
    // DOCUMENTO row; the data from the kind's queries ("S") or the screen's datasets ("T").
    Q_INVOKABLE void ImprimeDocumento(TConfiguraImpressao *job, bool montaPDFMarketing);

    // The device prints, previews and saves; the program's is the desktop's.
    static void SetDispositivo(ReportDevice *dispositivo);

protected:
    void FormShow() override;

private:
    void Monta();
    void CarregaDocumentos();
};

// The datasets a template of kind "T" prints: copies of the screen's datasets, each master record
// with its items (by the ";"-separated master fields, all of them without) as details.
ReportData DadosTela(const TConfiguraImpressao &job);

// Makes the dialog the one the screen opener creates by class name, printing on `dispositivo`.
void RegistraTelaImpressao(ReportDevice &dispositivo);
