// What the WhatsApp controller, its local register and the hub client exchange for one operation.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <vector>

class FbDatabase;

struct TParametrosModulos {
    int FCodigo = 0;
    bool FAtivo = false;
};

// FSistema tells sibling products apart; this program always passes "VIDURID". FNumero holds
// comma-separated phone numbers; FMensagemData is ISO 8601 text.
struct TParametros {
    FbDatabase *FConexao = nullptr;
    QString FInstancia;
    int FFilial = 0;
    QString FContrato;
    int FDocumento = 0; // 1 sale, 2 fiscal note, 3 bank slip
    QString FSistema = QStringLiteral("VIDURID");
    int FModulo = 0;
    QString FNumero;
    QString FInstanciaStatus;
    int FColaborador = 0;
    int FMovimento = 0;
    QDateTime FData;
    QString FMensagemID;
    QString FMensagemStatus;
    QString FMensagemData;
    QString FMensagemNumero;
    QString FMensagemApelido;
    bool FExiste = false;
    bool FAtivo = false;
    bool FTodasFiliais = false;
    std::vector<TParametrosModulos> ListaModulos;
    QVector<int> ListaFiliais;
    // Keeps codes above 0 only.
    void AddListaFilial(int codigo)
    {
        if (codigo > 0)
            ListaFiliais.append(codigo);
    }
};
