// The certificate of a fiscal series, the component INI files and the shop's e-mail settings,
// checked before a note is signed or mailed.
#pragma once

#include <QtCore/QDate>
#include <platform/relogio.h>
#include <QtCore/QString>

#include <fiscal/email/envioemail.h>

class FbDatabase;
class NfeComponent;
class TSQLQuery;

// TCertificado: one instance on the data module (TFrmDM::Certificado). The issuing screens call
// VerificaCertificado before they sign; it shows its own warnings and never throws.
class TCertificado {
public:
    // `path` is the folder of cteConfig.ini and mdfeConfig.ini (the data folder).
    explicit TCertificado(const QString &path);
    QString Path() const { return m_path; }

    // NFE 0 nfeConfig.ini (the data folder asked anew), 1 cteConfig.ini, 2 mdfeConfig.ini. A
    // missing file is reported ("Arquivo ... não encontrado, Favor Verificar!") and never made.
    void WriteToIni(const QString &aName, const QString &aValue, const QString &Tipo, int NFE);
    QString ReadToIni(const QString &aName, const QString &Tipo, int NFE);

    // Warns of a certificate expired before `hoje` or expiring within 10 days; a null date says
    // nothing.
    void VerificaValidadeCertificado(const QDate &Validade, const QDate &hoje = Relogio::hoje());

    // True when a certificate is there for the series and configured on the component. Tipo is the
    // series' DOF_TPC: 0 a file (A1) chosen by name, offered in the chooser when none is set; 1 a
    // chip card (A3), usable when the component was switched to it. The expiry warning for
    // DOF_DTV always runs at the end.
    bool VerificaCertificado(NfeComponent &componente, FbDatabase &Conexao, int PRS_AFEN, int DOF_COD,
                             const QDate &DOF_DTV, int Tipo);

private:
    QString arquivoIni(int NFE) const;
    QString m_path;
};
