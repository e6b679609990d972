#include <sale/somalerta.h>

#include <core/modulosobdemanda.h>

namespace {

// An address of this library, beside which the module is built.
void ancoraDaVenda() {}

} // namespace

TSomAlertaQt::TSomAlertaQt() = default;
TSomAlertaQt::~TSomAlertaQt() = default;

void TSomAlertaQt::Carrega(const QString &arquivo)
{
    if (!m_player) {
        using Fabrica = TSomAlerta *(*)();
        const Result<QFunctionPointer> f = funcaoDoModulo(QStringLiteral("libpdv_sale_som.so"), "pdv_som_alerta",
                                                          reinterpret_cast<const void *>(&ancoraDaVenda), QStringLiteral("sale"));
        if (!f.ok()) {
            // No player installed: the warning goes on without its sound.
            qWarning("Som de alerta indisponível: %s", qPrintable(f.message()));
            return;
        }
        m_player.reset(reinterpret_cast<Fabrica>(f.value())());
    }
    if (m_player)
        m_player->Carrega(arquivo);
}

void TSomAlertaQt::Toca()
{
    if (m_player)
        m_player->Toca();
}
