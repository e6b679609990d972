// The start screen: the user picks a connection and presses OK; the screen connects, upgrades the
// database, loads the settings and closes with OK. A second, passive copy is the splash shown
// while the main frame is built.
#pragma once

#include <shell/acesso_rules.h>

#include <widgets/libformzelto.h>

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;
class TFrmDM;

// TFrmAcesso: borderless 960 x 700, caption "Acessando...". Tag 1 marks the real start screen,
// which loads the connection list when shown and remembers the chosen name in the station file
// when it closes; Tag 0 is the splash, which only shows the version. Both are owned by the
// program's composition, which gives them their services. Closing with Rejected ends the
// program; encerrar() tells that an installer took over.
class TFrmAcesso : public QDialog {
    Q_OBJECT
public:
    TFrmAcesso(TFrmDM &dm, int tag, QWidget *parent, AcessoServicos &servicos);
    ~TFrmAcesso() override;

    int Tag() const { return m_tag; }
    TAcessoRules &rules() { return m_rules; }
    bool encerrar() const { return m_encerrar; }
    // The connection name in the edit and in the label.
    QString conexaoTexto() const;

public slots:
    void BtnOkClick();
    void BtnCancelaClick();
    void BtnConexaoClick();
    void LblConexaoClick();
    void ConexaoExit();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void mostraConexao(const QString &nome);
    void preencheLista();
    void balao(const QString &titulo, const QString &texto);

    TFrmDM &m_dm;
    int m_tag = 0;
    // The services given, with the new version's balloon shown on this screen.
    class Servicos : public AcessoServicos {
    public:
        Servicos(AcessoServicos &base, TFrmAcesso &tela) : m_base(base), m_tela(tela) {}
        AtualizacaoService *atualizacao() override { return m_base.atualizacao(); }
        bool pedeSenhaSuporte(const QString &titulo) override { return m_base.pedeSenhaSuporte(titulo); }
        bool downloadBase(const QString &versao, const QString &programa) override
        {
            return m_base.downloadBase(versao, programa);
        }
        bool executa(const QString &programa, const QStringList &argumentos) override
        {
            return m_base.executa(programa, argumentos);
        }
        QString contrato() override { return m_base.contrato(); }
        void balao(const QString &titulo, const QString &texto) override { m_tela.balao(titulo, texto); }

    private:
        AcessoServicos &m_base;
        TFrmAcesso &m_tela;
    };
    Servicos m_servicos;
    TAcessoRules m_rules;
    // The focused edit's colour, from the settings row once the connection loads it.
    DestaqueEditores m_destaque;
    bool m_encerrar = false;
    bool m_mostrada = false;
    QString m_conexaoText;

    QLabel *Img1 = nullptr;
    QToolButton *BtnAnterior = nullptr;
    QToolButton *BtnProximo = nullptr;
    QLabel *LblVersao = nullptr;
    QLabel *LblTitulo = nullptr;
    QLabel *LblConexao = nullptr;
    QComboBox *Conexao = nullptr;
    QToolButton *BtnConexao = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *LblSair = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancela = nullptr;
    QSystemTrayIcon *CTIVerificaAtualizacao = nullptr;
};
