// The rules of the fiscal-document issuer record: a new record's code, defaults and branch data,
// the ordered checks before a save (with the PFX password opened against the file), the
// clean-ups a save makes, the fields the regime and model leave open, and the PFX export.
#pragma once

#include <core/result.h>
#include <platform/relogio.h>
#include <registrations/recusacadastro.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class CertificateStore;
class FbDatabase;

// What "Importa" takes from a PFX file that opened with its password.
struct CertificadoImportado {
    QString nome;       // the name it gets in the certificate store (DOF_CER): the file's base name
    QDate validoAte;    // DOF_DTV
    bool vencido = false;
};

// What a save reads of the record and of the screen (typed model, both password edits).
struct RegistroDocFiscal {
    QString codigo;          // code edit text
    QString modelo;          // stored DOF_MOD
    QString modeloDigitado;  // text of the model edit
    QString serie;
    bool inserindo = false;
    int idToken = 0;
    QString token;
    QString osf;             // DOF_OSF
    QString abrangencia;     // DOF_ABG
    QString tipoCertificado; // DOF_TPC: '0' A1, '1' A3
    QString cnpj, razao, endereco, bairro, uf, inscricao;
    int municipio = 0;
    QString nomePfx;         // DOF_NMC
    QByteArray pfx;          // DOF_PFX
    QString senha1, senha2;
};

// What a save changes before it stores the record.
struct LimpezaDocFiscal {
    bool zeraCredito = false;        // DOF_SFI = 0
    bool limpaCertificado = false;   // DOF_CER
    bool limpaValidade = false;      // DOF_DTV
    bool limpaToken = false;         // DOF_IDT and DOF_TOK
};

// CadDocFiscalRules: no widgets, never a box. A refusal's `foco` is the objectName of the
// control to mend; the tab it sits on is `AbaDoFoco`. The password never reaches a text.
class CadDocFiscalRules {
public:
    explicit CadDocFiscalRules(FbDatabase &conexao);

    // The highest code under 99 plus one (codes from 99 up are the system's).
    int ProximoCodigo();
    // The branch of code `filial` as the record's columns (DOF_INF, DOF_RAZ ... MUN_NOM, MUN_EST;
    // DOF_INE digits only); empty when there is no such branch.
    QVariantMap DadosDaFilial(int filial);
    bool CodigoExiste(const QString &codigo);

    // The checks of "F8-Grava" in their order; `codigoExiste` answers for the typed code.
    static Recusa ValidaGravacao(const RegistroDocFiscal &r, bool codigoExiste);
    // The PFX password: none asked without an imported file; both edits filled and equal, and
    // the file must open with it.
    static Recusa ValidaSenhaCertificado(const RegistroDocFiscal &r);
    static LimpezaDocFiscal Limpeza(const RegistroDocFiscal &r);
    static QString AbaDoFoco(const QString &foco);

    // The credit rate and its date are open only for a Simples optant ME or EPP and a model
    // other than 65 and 59.
    static bool CreditoHabilitado(const QString &osf, const QString &modelo);

    // Writes the PFX into the folder under its name; an existing file is replaced only with
    // `substitui`. The path written, or the text shown.
    static Result<QString> ExportaPfx(const QString &pasta, const QString &nome, const QByteArray &pfx, bool substitui);
    static QString DestinoPfx(const QString &pasta, const QString &nome);

    // "Importa": the file must open with the password, else "Senha do certificado incorreta, favor
    // verificar!" (or the reason the file is no certificate); nothing is kept then.
    static Result<CertificadoImportado> ImportaPfx(const QByteArray &pfx, const QString &arquivo, const QString &senha,
                                                   const QDate &hoje = Relogio::hoje());
    // After the record's save: the certificate into the station's store under its name, its password
    // kept there protected, so both kits sign with it. The text shown when the store refuses it.
    static Result<bool> InstalaCertificado(const CertificateStore &store, const QString &nome, const QByteArray &pfx,
                                           const QString &senha);

private:
    FbDatabase &m_conexao;
};
