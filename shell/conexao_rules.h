// The connection editor's rules: browsing, adding, changing and deleting rows of the start
// screen's connection list.
#pragma once

#include <QtCore/QString>

class TClientDataSet;

// TConexaoRules: what TFrmConexao does with the list (fields Nome and Banco), without widgets.
// It edits the list in place and never saves it: the start screen does after the editor closes.
// mStatus: 0 browsing, 1 including, 2 changing, 3 deleting.
class TConexaoRules {
public:
    // Which controls are enabled or shown in the current state.
    struct Controles {
        bool grid = false;
        bool inclui = false;
        bool altera = false;
        bool exclui = false;
        bool grava = false;
        bool cancela = false;
        bool painel = false;
    };
    enum class Foco { Nenhum, Grid, Nome, Banco };
    // The outcome of F8: an empty message when the row was kept.
    struct Gravacao {
        QString mensagem;
        Foco foco = Foco::Nenhum;
    };

    explicit TConexaoRules(TClientDataSet &CDSConexao);

    int mStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    Controles controles() const;

    // F2: appends a row (state 1).
    void Inclui();
    // F3: puts the current row in edit (state 2).
    void Altera();
    // F4 once the user answered "Confirma a Exclusão?": deletes the row when confirmed; state 0.
    void Exclui(bool confirmado);
    static QString perguntaExclusao() { return QStringLiteral("Confirma a Exclusão?"); }
    // F8 with the edited values: checks them, stores the name in upper case and posts.
    Gravacao Grava(const QString &nome, const QString &banco);
    // "Cancela": true when the dialog closes (browsing); otherwise drops the row's changes.
    bool Cancela();
    // The location the "..." picker gives for a chosen file: the local server and the full path.
    static QString bancoDoArquivo(const QString &arquivo);

private:
    TClientDataSet &m_cds;
    int m_status = 0;
};
