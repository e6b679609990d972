// The NFC-e console: the open model-65 notes of the origin and, on F9 or by itself, their issue.
#pragma once

#include <fiscal/consoles/movnotafiscalnfce_console.h>
#include <fiscal/consoles/telaemissaonota_p.h>

// TFrmMovNotaFiscalNFCe: opened modally by the note editor (origin "1"), the cash register
// ("2"), the fiscal-note sale ("3") and the pre-issue check's error display ("99"). The program
// gives the data module's components and the emission steps; the widget only binds the rules.
class TFrmMovNotaFiscalNFCe : public TelaConsoleNota<TMovNotaFiscalNFCeConsole> {
    Q_OBJECT
public:
    TFrmMovNotaFiscalNFCe(QWidget *owner, FbDatabase &conexao, const TClientDataSet &propriedade,
                          const NfceConsoleServicos &servicos, const QString &Origem, const QString &Codigo, bool EPEC);
    ~TFrmMovNotaFiscalNFCe() override;

private slots:
    void BtnGravaClick() override;
    // The hidden "F7-Preve Danfe": the note built and signed, shown, never sent.
    void BtnPreveDanfeClick();

protected:
    // F6 opens the sales without their note, where the button shows.
    void FormKeyDown(QKeyEvent *event) override;

private:
    void FormCreate();
    QPushButton *BtnVendaSemNota = nullptr; // the menu's console only
};

class TFrmDM;

// The data module's loader of the console (TFrmDM.CarregaNFCeAplicativoProprio): the console of
// note `Cod` for origin `Orig`, shown modally with the hourglass while it opens; the program's
// number separators are put back afterwards, also when the console ends in an error.
void CarregaNFCeAplicativoProprio(TFrmDM &dm, NfceEmissaoServicos &emissao, const QString &Cod, const QString &Orig);

// Registers "TFrmMovNotaFiscalNFCe" with the screen opener: the console of every open NFC-e
// note, with the data module's components and the program's emission steps.
void RegistraTelaNFCe(TFrmDM &dm, NfceEmissaoServicos &emissao);
