// "Geração e Impressão da NF-e": the model-55 notes of the origin and, on F9 or by itself, their issue.
#pragma once

#include <fiscal/consoles/movnotafiscalnfe_console.h>
#include <fiscal/consoles/telaemissaonota_p.h>

class QComboBox;

// TFrmMovNotaFiscalNFe: opened modally by the note editor (origin "1"), the cash register ("2"),
// the fiscal-note sale ("3"), the other stock movements ("5") and the pre-issue check's findings
// ("99"). The program gives the data module's components; the widget only binds the rules.
class TFrmMovNotaFiscalNFe : public TelaConsoleNota<TMovNotaFiscalNFeConsole> {
    Q_OBJECT
public:
    TFrmMovNotaFiscalNFe(QWidget *owner, FbDatabase &conexao, const TClientDataSet &propriedade,
                         const NfeConsoleServicos &servicos, const QString &Origem, const QString &Codigo, bool EPEC);
    ~TFrmMovNotaFiscalNFe() override;

    // The pre-issue check adds its lines here, by name, before the console is shown.
    Q_INVOKABLE void AdicionaOcorrencia(const QString &linha) { TelaConsoleNota::AdicionaOcorrencia(linha); }

    QComboBox *CbEmissaoDanfe;

private slots:
    void BtnGravaClick() override;

private:
    void FormCreate();
};

class TFrmDM;

// TFrmDM.CarregaNFeAplicativoProprio: the screen of note `Cod` for origin `Orig`, shown modally
// with the hourglass while it opens.
void CarregaNFeAplicativoProprio(TFrmDM &dm, const QString &Cod, const QString &Orig);

// Registers "TFrmMovNotaFiscalNFe" with the screen opener: the screen of the origin and note the
// parameters give (origin "99" when none, the pre-issue findings), with the data module's components.
void RegistraTelaNFe(TFrmDM &dm);
