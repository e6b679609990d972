// The Z reduction of the fiscal menu: the day's PAF rows written around the printer's Z in one
// unit, then the register file of the closed period.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

class FbTransaction;
class PafAuxiliaryFile;
class TArquivoAuxiliar;
class TPdvECF;

// ReducaoZRules is TFrmPrincipalPAF.MenRZClick without the frame: the main frame gives itself as
// the view. It works on the data module's write transaction, printer and auxiliary file; the
// R02/R03 rows and the period's closing are written before the printer prints the Z, so a Z
// that fails leaves none of them. Its questions go through the message service; database and
// printer failures reach the caller after the rollback, with the input released and the
// printer's time-out back.
class ReducaoZRules {
public:
    class TVisao {
    public:
        virtual ~TVisao();
        // TFrmDM.GeraRegistrosPAFECF for the period that the Z closed.
        virtual bool GeraRegistrosPAFECF(const QString &Selecao, const QDate &DTI, const QDate &DTF) = 0;
        // The printer's state read again and the frame's (and an open sale screen's) buttons set for it.
        virtual void AtualizaEstado() = 0;
    };

    // pImpECF: the station's printer model index (10 Epson, 13 ESC/ECF).
    ReducaoZRules(FbTransaction &transacao, TPdvECF &ecf, PafAuxiliaryFile &auxiliar, TArquivoAuxiliar &registro,
                  int pImpECF, TVisao &visao);

    // True when the Z was printed (and its rows committed).
    bool MenRZClick();

    // The day of the printer's period that the last run closed (null when none was open).
    QDate Periodo() const { return m_periodo; }

private:
    FbTransaction &m_transacao;
    TPdvECF &m_ecf;
    PafAuxiliaryFile &m_auxiliar;
    TArquivoAuxiliar &m_registro;
    int m_modelo;
    TVisao &m_visao;
    QDate m_periodo;
};
