// The fiscal printer's states by the names TDMECF::EstadoECF gives them, as the sale screens
// compare them, and the printer model the station setting names for the ESC/ECF driver.
#pragma once

#include <QtCore/QString>

inline const QString kLivre = QStringLiteral("LIVRE");
inline const QString kVenda = QStringLiteral("VENDA");
inline const QString kPagamento = QStringLiteral("PAGAMENTO");
inline const QString kRelatorio = QStringLiteral("RELATÓRIO");
inline const QString kNaoInicializada = QStringLiteral("NÃO INICIALIZADA");
// pImpECF of a station on the ESC/ECF model: the sale keeps the state itself and the
// auxiliary file is not checked against the printer.
inline constexpr int kModeloEscEcf = 13;
