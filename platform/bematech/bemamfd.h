// The Bematech MFD library ("BemaMFD.dll", or "BemaMFD2.dll" for the MP-2100), bound at run
// time: the two entry points the detail-memory tools may call. Absent library, absent entry:
// the operations answer -1 and nothing is shown.
#pragma once

#include <QtCore/QString>

#include <memory>

class QLibrary;

class TDLLBemaMFD {
public:
    // `pasta`: where the libraries lie (the program's folder when empty). Loads "BemaMFD.dll".
    explicit TDLLBemaMFD(const QString &pasta = {});
    ~TDLLBemaMFD();
    TDLLBemaMFD(const TDLLBemaMFD &) = delete;
    TDLLBemaMFD &operator=(const TDLLBemaMFD &) = delete;

    bool DLLLoaded = false;
    bool MP2100Loaded = false;
    // Selects "BemaMFD2.dll" at the next call.
    bool MP2100 = false;

    // Makes the loaded library match MP2100; answers DLLLoaded.
    bool VerificaDLL();
    void CarregaDLL(const QString &nome);
    void LiberaDLL();

    int BemaGeraRegistrosTipoE(const QString &MemFileName, const QString &ReportFileName, const QString &DataInicial,
                               const QString &DataFinal, const QString &RazaoSocial, const QString &Endereco,
                               const QString &Modelo, const QString &Cmd, const QString &CRZ, const QString &CRO,
                               const QString &COO, const QString &GNF, const QString &CCF, const QString &CVC,
                               const QString &CBP, const QString &GRG, const QString &CMV, const QString &CFD,
                               const QString &GT, const QString &NECF, const QString &BP);
    int BemaGeraTxtPorCOO(const QString &MfdFileName, const QString &TxtFileName, int Usuario, int COOInicial,
                          int COOFinal);

    // The run's one instance, made at the first use and freed when the program ends.
    static TDLLBemaMFD &instancia();

private:
    QString m_pasta;
    std::unique_ptr<QLibrary> m_lib;
    void *m_geraRegistrosTipoE = nullptr;
    void *m_geraTxtPorCOO = nullptr;
};
