// The parameter object handed to a screen when it is created, and its sub-parameters.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

class QWidget;
class TClientDataSet;

class TParametroPai {
public:
    virtual ~TParametroPai();
};

// Base of the screen-specific sub-parameters.
class TSubParametro {
public:
    virtual ~TSubParametro();
};

// TParametro: free parameters a screen interprets. The sub-parameter is not owned.
// Screens of other parts extend it with fields of their own.
class TParametro : public TParametroPai {
public:
    bool Modal = false;           // the screen is a lookup that returns a choice
    QString WhereOrigem;          // SQL condition restricting the screen to given records
    QWidget *AOwner = nullptr;    // owner of the screen to create
    QString Parametro;
    QString Parametro2;
    QString Parametro3;
    TSubParametro *SubParametro = nullptr;
};

// A screen's data printed through a document template.
class TParImprimeCDSTela : public TSubParametro {
public:
    TClientDataSet *DSImpressao = nullptr;
    TClientDataSet *DSSubImpressao = nullptr;
    QString MasterFields;
    TClientDataSet *DSTotalizador = nullptr;
};

enum tTipoSolicitacao { tsVenda, tsTransferencia, tsCaixa, tsDevolucao, tsPreVenda, tsDevolucaoConsignado, tsEstoque,
                        tsRemessaConsignado, tsReceber };

// The kind and description of an operation for the manager-password and remote
// authorization screens.
class TParametroSenhaGerenteAutorizacao : public TSubParametro {
public:
    tTipoSolicitacao Tipo = tsVenda;
    QString Descricao;
    int Funcionario = 0;
    QString ResumoVenda;
    QString DescricaoJson;
};
