// The document engine's device in tests: every report printed or previewed kept as its pages, the
// designer's and the save dialog's answers given by the test.
#pragma once

#include <core/reportengine.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace TestSupport {

class ReportRecorder : public ReportDevice {
public:
    struct Saida {
        QString tipo;  // "imprime", "mostra" or "edita"
        QList<ReportPage> paginas;
        QString impressora;
        int copias = 0;
        QString titulo; // the preview window's caption
    };
    QList<Saida> saidas;
    // What the save dialog answers (empty: the operator left it), and the filters it was shown.
    QString arquivoEscolhido;
    QStringList filtros;
    // The designer's answer: the new text, or none when the operator leaves without saving.
    QString modeloEditado;
    bool salvaModelo = false;
    // What the designer was last opened with: the template's text, its data and the refusal of
    // its preview.
    QString modeloAberto;
    ReportData dadosEditados;
    QString recusaPrevia;
    // The printer dialog: the printer it was opened on, and the answer (none: the operator left it).
    QStringList configuracoes;
    QString impressoraConfigurada;
    int copiasConfiguradas = 0;
    bool configuraAceita = true;

    void imprime(const QList<ReportPage> &paginas, const QString &impressora, int copias) override;
    void mostra(const QList<ReportPage> &paginas, const QString &titulo) override;
    bool edita(QString &modelo, const ReportData &dados, const QString &titulo,
               const QString &recusaPrevia = QString()) override;
    QString escolheArquivo(const QString &filtro, const QString &extensao) override;
    bool configura(QString &impressora, int &copias) override;

    // The texts of the last report's pages, line by line.
    QStringList ultimoTexto() const;
};

} // namespace TestSupport
