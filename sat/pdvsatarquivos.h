// Where the SAT component files the CF-e it sends and receives.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

class TPdvSAT;

// TPdvSATConfigArquivos says which CF-e files the component saves, in which folders and under which
// prefixes. Folders are kept without blanks around them and without trailing delimiters; an empty one
// reads as the data folder + its default name, which it then keeps. Paths use "/".
class TPdvSATConfigArquivos {
public:
    // Throws EPdvSATErro without an owner.
    explicit TPdvSATConfigArquivos(TPdvSAT *dono);

    QString Name() const { return QStringLiteral("PdvSATConfigArquivos"); }

    bool SalvarCFe = false;
    bool SalvarCFeCanc = false;
    bool SalvarEnvio = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QString PrefixoArqCFe;
    QString PrefixoArqCFeCanc;

    bool SepararPorMes() const { return m_separarPorMes; }
    // Off also turns the day off.
    void SetSepararPorMes(bool AValue);
    bool SepararPorDia() const { return m_separarPorDia; }
    // On also turns the month on.
    void SetSepararPorDia(bool AValue);

    QString PastaCFeVenda();
    void SetPastaCFeVenda(const QString &AValue) { m_pastaCFeVenda = SemDelimitador(AValue); }
    QString PastaCFeCancelamento();
    void SetPastaCFeCancelamento(const QString &AValue) { m_pastaCFeCancelamento = SemDelimitador(AValue); }
    QString PastaEnvio();
    void SetPastaEnvio(const QString &AValue) { m_pastaEnvio = SemDelimitador(AValue); }

    // Leaves SepararPorAno and PastaEnvio as they are.
    void Clear();

    // The folder, ending in "/", for a file of this issuer and date: APath (PastaCFeVenda when empty)
    // split by CNPJ (the issuer's digits, else the settings' issuer), model, year, month and day as set.
    // A zero Data is today when a date split is on. The owner's program may still move it (CalcPath).
    QString CalcPath(const QString &APath, const QString &CNPJ, QDateTime Data);

    // Blanks and every trailing "/" or "\" removed.
    static QString SemDelimitador(const QString &APasta);
    // The folder (blanks removed) with one "/" before the part, none when the folder is empty.
    static QString AddPart(const QString &APasta, const QString &AParte);

private:
    QString PastaPadrao(QString &APasta, const QString &ANome);

    TPdvSAT *m_dono;
    bool m_separarPorMes = false;
    bool m_separarPorDia = false;
    QString m_pastaCFeVenda;
    QString m_pastaCFeCancelamento;
    QString m_pastaEnvio;
};
