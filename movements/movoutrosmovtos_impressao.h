// The text vouchers of a stock movement on the data module's text printer: plain (80 columns) or
// with the size grids (160 columns), with or without values (sale or cost).
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>

class TFrmDM;
class TTextPageDocument;

struct TItemVoucher {
    QString PRO_CCP, PRO_NOM;
    int MOI_GRD = 0;
    std::array<int, 14> MOI_Q{};
    Currency MOI_QTD, MOI_PRU, PRO_PRC;
};

struct TVoucherMovimento {
    int MOV_MOT = 0;
    int MOV_SEQ = 0;
    QDate MOV_DTF;
    int MOV_PEF = 0, MOV_MCF = 0;
    QString CodigoDV, COL_RAZ, FUN_NOM, MOV_OBS;
    QList<TItemVoucher> itens;
    bool temGrade() const;
};

// What the voucher takes from the screen and the shop: the shop's short name, the screen's title
// and caption, the product-code mask, bold titles, and the size labels of a grid (empty when the
// grid is not registered).
struct TVoucherTextos {
    QString FIL_APE, titulo, caption, mascara;
    bool negrito = true;
    std::function<QStringList(int MOI_GRD)> grade;
};

enum class TTipoVoucher { Movimento, MovimentoGrade, MovimentoValor, MovimentoValorGrade };

// One voucher; `custo` prints the products' cost instead of the movement's values. A cancelled
// printer set-up prints nothing; a failure is shown and the document still closed.
void ImprimeVoucherOutrosMovtos(TTextPageDocument &doc, const TVoucherMovimento &mov, TTipoVoucher tipo, bool custo,
                                const TVoucherTextos &textos);

// The stored movement as the vouchers print it (MOV_MOT 0 when there is none), and the texts of
// the shop for a screen's title and caption.
TVoucherMovimento CarregaVoucherOutrosMovtos(TFrmDM &dm, int MOV_COD);
TVoucherTextos TextosVoucherOutrosMovtos(TFrmDM &dm, const QString &titulo, const QString &caption);
