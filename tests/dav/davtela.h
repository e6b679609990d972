// The DAV editor in the screen tests: opened by class name as the menu opens it, and the
// settings row it reads.
#pragma once

#include <core/clientdataset.h>
#include <dav/movvendadav.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>

#include <memory>

// Motive "2" from the caller `modo`, shown, not modal.
inline std::unique_ptr<TFrmMovVendaDAV> abreTelaDav(const QString &modo = QString())
{
    TParametro parametro;
    parametro.Parametro = QStringLiteral("2");
    parametro.Parametro2 = modo;
    TAberturaTela abertura;
    abertura.modal = false;
    abertura.abrirTela = false;
    std::unique_ptr<TFrmMovVendaDAV> tela(
        qobject_cast<TFrmMovVendaDAV *>(TFormulario::Abre(QStringLiteral("TFrmMovVendaDAV"), parametro, abertura)));
    if (tela) {
        tela->show();
        QApplication::processEvents();
    }
    return tela;
}

// The settings the editor reads: offline, printing on the fiscal printer (PRS_IDAV 1), then `valores`.
inline void propriedadesDav(TClientDataSet &p, const QMap<QString, QVariant> &valores)
{
    p.Close();
    p.ClearFields();
    for (const char *c : {"PRS_OFF", "PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_BPMD", "PRS_BEV", "PRS_RFID", "PRS_DMA",
                          "PRS_TPP", "PRS_PPDT", "PRS_TPPL", "PRS_TDPP", "PRS_CUNI", "PRS_BMPI", "PRS_PRDV"})
        p.AddField(QLatin1String(c), ftString, 20);
    for (const char *c : {"PRS_CDQ", "PRS_IDAV", "PRS_DCS", "PRS_DMD", "PRS_CDE", "PRS_NVD"})
        p.AddField(QLatin1String(c), ftInteger);
    for (const char *c : {"PRS_PMD", "PRS_LDMP", "PRS_DPV", "PRS_DPA", "PRS_PDSL"})
        p.AddField(QLatin1String(c), ftCurrency);
    p.CreateDataSet();
    p.Append();
    p.FieldByName(QStringLiteral("PRS_OFF"))->SetAsString(QStringLiteral("S"));
    p.FieldByName(QStringLiteral("PRS_IDAV"))->SetAsInteger(1);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        p.FieldByName(it.key())->SetValue(it.value());
    p.Post();
}
