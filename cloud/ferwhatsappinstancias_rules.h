// The rules of "Instancias WhatsApp": the chooser of the sending instance and the send log of a
// movement with the refresh of a pending send.
#pragma once

#include <cloud/whatsappcontroller.h>

#include <core/result.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;

// One instance the chooser offers: the branch's and the hub's data of it.
struct TLinhaInstanciaWhatsApp {
    QString INSTANCIA_NOME;
    int FILIAL_CODIGO = 0;
    QString FILIAL_NOME;
    QString INSTANCIA_APELIDO;
    QString CONECTADO_NUMERO; // empty unless the hub has it connected
    QString CONECTADO_NOME;
};

// One send of a movement, with its status and document type as shown.
struct TLinhaEnvioWhatsApp {
    int WAU_COD = 0;
    int WAU_FIL = 0;
    int WAU_MOV = 0;
    QString WAU_WAP;
    QString WAU_MID;
    QDateTime WAU_DTE;
    QString WAU_FON;
    QString WAU_APE;
    QString WAU_STS; // "Pendente", "Sucesso", "Falha" (or what a refresh gave)
    QString WAU_WDT; // "VENDA", "NOTA FISCAL", "BOLETO BANCARIO" or empty
};

// TFrmFerWhatsAppInstanciasRules: on the shop's database, its contract with the hub and the branch of
// the settings row, through the WhatsApp controller.
class TFrmFerWhatsAppInstanciasRules {
public:
    TFrmFerWhatsAppInstanciasRules(FbDatabase &db, QString contrato, int filial, TControllerApiWhatsApp controller);

    // The active local instances among `nomes`, in that order, each with its branch and
    // nickname; the number and name of those the hub has connected under the shop's own contract.
    QList<TLinhaInstanciaWhatsApp> Instancias(const QStringList &nomes) const;

    // The instances that sent for the movement, and the sends of one of them.
    QStringList InstanciasDoMovimento(int movimento) const;
    QList<TLinhaEnvioWhatsApp> Envios(int movimento, const QString &instancia) const;
    // Asks the hub for a pending send's task: its final status as shown ("Sucesso", "Erro", or
    // the hub's own value), stored in the send record; empty while the task is pending or for a
    // send that is not pending.
    QString AtualizaEnvio(TLinhaEnvioWhatsApp &envio) const;

    const TControllerApiWhatsApp &controller() const { return m_controller; }

private:
    FbDatabase &m_db;
    QString m_contrato;
    int m_filial;
    TControllerApiWhatsApp m_controller;
};
