// The version history screen's rules: release notes of program versions from the
// maker's cloud service, and their printed pages.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <schema/azureversaosistema.h>

// The cloud service's release-note operations (the cloud clients implement it). Each
// throws std::exception when the service cannot be reached or fails.
class VersaoSistemaService {
public:
    virtual ~VersaoSistemaService() = default;
    // One text (descricao) per returned version, in the service's order.
    virtual QStringList GetVersaoSistema(const AzureVersaoSistema &request) = 0;
    virtual QString GetDescricaoVersao(const QString &sistema, const QString &versao) = 0;
};

// The service the screens use when none is given (not owned; nullptr: none installed,
// every request fails).
void setVersaoSistemaService(VersaoSistemaService *service);
VersaoSistemaService *versaoSistemaService();

// One piece of text on a printed page: line and column counted from 1; a right-aligned
// piece ends at its column.
struct VersionHistoryPiece {
    int line = 0;
    int column = 0;
    QString text;
    bool alignRight = false;
};
struct VersionHistoryPage {
    int number = 0;
    QList<VersionHistoryPiece> pieces;
};

// THistoricoVersaoRules: what TFrmHistoricoVersao shows, asks and prints. Update mode
// (Atualiza) shows the notes of the version about to be installed; history mode lets the
// user choose how many versions when no version is given. Never shows a box itself.
class THistoricoVersaoRules {
public:
    enum Escolha { VersaoAtual, Ultimas2, Ultimas5, Ultimas10, UltimoAno };

    static constexpr int kColunas = 160;
    static QString falhaTexto();
    static QStringList opcoes();
    static QString titulo() { return QStringLiteral("Histórico de Versões"); }

    // versaoEmUso: the program's version (taken when Versao is empty).
    THistoricoVersaoRules(VersaoSistemaService *service, int Sistema, const QString &Versao, bool Atualiza,
                          const QString &versaoEmUso = QString());

    bool atualiza() const { return mAtualiza; }
    bool mostraSelecao() const { return !mAtualiza && mVersao.isEmpty(); }
    QString captionImprime() const;
    QString captionOk() const;

    AzureVersaoSistema request(Escolha escolha, const QDate &hoje) const;
    // The notes, each followed by three carriage returns; the failure text when the
    // service cannot give them.
    QString historico(Escolha escolha, const QDate &hoje) const;
    // Update mode: the notes of the version about to be installed.
    QString descricaoAtualizacao() const;

    // The text as pages: the header (title, date and time, page number) on lines 1 and 2,
    // at most 57 text lines on lines 4 to 60.
    static QList<VersionHistoryPage> paginas(const QString &texto, const QDateTime &agora);

private:
    VersaoSistemaService *m_service;
    int mCodSistema;
    QString mVersao;
    bool mAtualiza;
    QString m_versaoEmUso;
};

// Update mode of the screen for the program update: true when the user confirmed
// ("F8-Atualiza"). Defined with the screen (historicoversao_form.cpp).
bool runHistoricoVersaoUpdate(const QString &versao);
// History mode for a version, shown modally (after an upgrade).
void showHistoricoVersao(const QString &versao);
