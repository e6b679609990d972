/*
 * Settles consigned shipments by turning the lines chosen in the settlement form into items of the
 * current sale. On the counter sale the shipments are first reserved for this station in
 * REMESSARESERVA, and in both kinds of sale the open balances are read again before any line is
 * handed on. The lines then go through the view's Produto, while seller, channel, customer and
 * shipment numbers are gathered for the header. The counter sale stores that header at once and
 * the note sale keeps it in edit. The reservation ends when executa is left, whichever way that
 * happens.
 */
#include <sale/movvenda_consignado.h>
#include <sale/camposvenda.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/machineaddress.h>
#include <core/messages.h>
#include <core/operacoesexternas.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>

#include <algorithm>

#include <stdexcept>

using namespace CamposVenda;

namespace {

// The unit price the settlement shows for a line: the shipment's price less the line's share of
// its item's discount (ETE_DES over the line's ETE_QTD pieces), so the sale bills what was shown.
Currency precoAcertoConsignado(TClientDataSet &lista)
{
    const Currency preco = moeda(lista, QStringLiteral("ETE_PRU"));
    const TField *desconto = lista.FindField(QStringLiteral("ETE_DES"));
    const TField *pecas = lista.FindField(QStringLiteral("ETE_QTD"));
    // Without a discount, or without pieces to spread it over, the shipment's price stands; this
    // test also keeps the division below from meeting zero.
    if (!desconto || !pecas || desconto->AsCurrency() <= Currency() || pecas->AsCurrency() <= Currency())
        return preco;
    // A price of 10.00 with a discount of 5.00 over 4 pieces gives 10.00 - 1.25 = 8.75.
    return (preco - desconto->AsCurrency() / pecas->AsCurrency()).roundTo(4);
}

} // namespace

// Returns the code of the first shipment with a chosen line that asks for more than its row still
// holds, or an empty string when all of them fit. It moves the list's cursor, so callers have to
// position it again.
QString TMovVendaConsignado::remessaAcertadaEmOutroCaixa(TClientDataSet &lista)
{
    // The total is column 0 and the sizes follow as columns 1 to 14, so a size's number is also
    // its column index in aberto below.
    QString colunas = QStringLiteral("ETE_QTD");
    for (int i = 1; i <= 14; ++i)
        colunas += QStringLiteral(", ETE_Q") + pos2(i);
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select %1 from ESTOQUETERCEIROS where ETE_COD = ?").arg(colunas));
    for (lista.First(); !lista.Eof(); lista.Next()) {
        if (inteiro(lista, QStringLiteral("SELECAO")) != 1)
            continue;
        st.setParam(0, inteiro(lista, QStringLiteral("ETE_COD")));
        st.execute();
        // A row that is gone is refused by its key at the item's store.
        bool falta = false;
        if (st.next()) {
            const auto aberto = [&st](int i) { return st.isNull(i) ? Currency() : Currency::fromVariant(st.value(i)); };
            // The row's total always; each size where the row keeps its sizes.
            const bool grade = inteiro(lista, QStringLiteral("ETE_GRD")) >= 1;
            // A row whose sizes are all zero or null is taken as keeping only its total, and then
            // the sizes asked for are not compared one by one.
            bool tamanhos = false;
            for (int i = 1; i <= 14; ++i)
                tamanhos = tamanhos || aberto(i) > Currency();
            Currency total = grade ? Currency() : moeda(lista, QStringLiteral("QTD"));
            // With 2 pieces asked of size 1 and 1 of size 2, the total is 3. An open total of 3 is
            // enough for that check, but if size 1 has only 1 piece open, the line is still
            // refused.
            for (int i = 1; i <= 14 && grade; ++i) {
                const Currency q = Currency::fromDecimal(inteiro(lista, QStringLiteral("Q%1").arg(pos2(i))), 0);
                total += q;
                falta = falta || (tamanhos && q > aberto(i));
            }
            falta = falta || total > aberto(0);
        }
        // The statement is prepared once and run again for each chosen line, so its result is
        // closed before the next run.
        st.close();
        if (falta)
            return texto(lista, QStringLiteral("MOV_COD")).trimmed();
    }
    return QString();
}

// Holds all the chosen shipments or none. Returns the number of one held by another station, or an
// empty string once every reservation is committed.
QString TMovVendaConsignado::tomaRemessas(TClientDataSet &lista)
{
    QList<int> remessas;
    // A shipment usually spans several lines; the contains test leaves one reservation for each
    // shipment.
    for (lista.First(); !lista.Eof(); lista.Next())
        if (inteiro(lista, QStringLiteral("SELECAO")) == 1
            && !remessas.contains(inteiro(lista, QStringLiteral("MOV_COD"))))
            remessas << inteiro(lista, QStringLiteral("MOV_COD"));
    // In one order on every till, so two settlements of the same shipments meet on the first.
    std::sort(remessas.begin(), remessas.end());
    QString tomada;
    TransactionGuard g(m_dm.Conexao());
    // Two tills inserting one shipment's row: the second waits for the first's commit, meets
    // its key and reads on the next try who holds it.
    retryOnConflict(
        g.transaction(),
        [&] {
            // The block may run more than once. A conflict can leave the transaction ended, so it
            // is started when needed, and the result of the earlier try is dropped.
            if (!g.transaction().isActive())
                g.transaction().start();
            tomada.clear();
            for (const int remessa : std::as_const(remessas)) {
                FbStatement dono(g.transaction(),
                                 QStringLiteral("select RMR_EST from REMESSARESERVA where RMR_MOV = ?"));
                dono.setParam(0, remessa);
                dono.execute();
                if (dono.next()) {
                    // A row this station already holds counts as taken, so no second insert runs
                    // into its key.
                    if (dono.value(0).toString() == m_estacao)
                        continue;
                    // With 120 free and 133 held elsewhere, the result is "133". The commit is not
                    // reached, so the row just inserted for 120 is not kept on its own.
                    tomada = QString::number(remessa);
                    return;
                }
                dono.close();
                FbStatement toma(g.transaction(), QStringLiteral("insert into REMESSARESERVA (RMR_MOV, RMR_EST, "
                                                                 "RMR_DTA) values (?, ?, current_timestamp)"));
                toma.setParam(0, remessa);
                toma.setParam(1, m_estacao);
                toma.execute();
            }
        },
        ReservasSaldo::Tentativas());
    if (!tomada.isEmpty())
        return tomada;
    g.commit();
    // Filled only after the commit, so liberaRemessas works from reservations that were really
    // stored.
    m_remessas = remessas;
    return QString();
}

// Runs from a scope guard's destructor, where an escaping exception would end the program; that is
// why failures are logged here and not passed on.
void TMovVendaConsignado::liberaRemessas()
{
    if (m_remessas.isEmpty())
        return;
    try {
        TransactionGuard g(m_dm.Conexao());
        retryOnConflict(g.transaction(), [&] {
            if (!g.transaction().isActive())
                g.transaction().start();
            // The station is part of the condition, so a reservation that belongs to another till
            // is not deleted.
            FbStatement st(g.transaction(),
                           QStringLiteral("delete from REMESSARESERVA where RMR_MOV = ? and RMR_EST = ?"));
            for (const int remessa : std::as_const(m_remessas)) {
                st.setParam(0, remessa);
                st.setParam(1, m_estacao);
                st.execute();
                st.close();
            }
            // The commit is inside the retried block, so a conflict that shows up only at commit
            // is retried as well.
            g.commit();
        });
    } catch (const std::exception &e) {
        // The station's next start frees what it still holds.
        qWarning().noquote() << "Consignado: remessas não liberadas:" << m_remessas << errorText(e);
    }
    m_remessas.clear();
}

// The station's name is read once, so reservations are looked up, inserted and deleted under the
// same value.
TMovVendaConsignado::TMovVendaConsignado(TFrmDM &dm, VendaEmCurso &venda, TVisao &visao)
    : m_dm(dm), m_venda(venda), m_visao(visao), m_estacao(GetIdentificacaoEstacao())
{
}

void TMovVendaConsignado::BtnConsignadoClick()
{
    m_visao.Cursor(true);
    try {
        executa();
    } catch (const std::exception &) {
        // The screen is unlocked and the wait cursor removed before the error box opens, because
        // the box waits for the user. By now executa has been unwound, so its scope guard has
        // already released the shipments.
        m_visao.BloqueiaEntrada(false);
        m_visao.Cursor(false);
        Messages::caughtError();
    }
    m_visao.BloqueiaEntrada(false);
    m_visao.Cursor(false);
}

void TMovVendaConsignado::executa()
{
    const std::unique_ptr<AcertoConsignado> acerto = m_visao.CriaAcerto();
    if (!acerto)
        return;
    m_visao.Cursor(false);
    TAcertoVendaTextos textos;
    if (NotaFiscal)
        textos.LblVlr = QStringLiteral("Valor acertado");
    if (!acerto->Executa(textos))
        return;
    m_visao.Cursor(true);
    // The list belongs to the form, so acerto has to live until the end of this method; the
    // customer's label is also read from it after the items are in.
    TClientDataSet &lista = acerto->CDSCadastro();
    TClientDataSet &cab = m_venda.CDSCadastro();
    const auto selecionada = [&lista] { return inteiro(lista, QStringLiteral("SELECAO")) == 1; };

    QStringList obs;
    for (lista.First(); !lista.Eof(); lista.Next())
        if (selecionada() && !texto(lista, QStringLiteral("MOV_OB2")).trimmed().isEmpty())
            obs << QStringLiteral("REMESSA ") + texto(lista, QStringLiteral("MOV_COD")) + QStringLiteral(": ")
                       + texto(lista, QStringLiteral("MOV_OB2"));
    if (!obs.isEmpty()) {
        m_visao.Cursor(false);
        m_visao.Ocorrencias(QStringLiteral("Observações das remessas selecionadas"), obs.join(QLatin1Char('\n')), false);
        m_visao.Cursor(true);
    }

    // On the counter sale each piece is rung and stored on its own: the shipments are held for
    // this station from before the first one to after the last, so another till settling them
    // at the same moment is refused with nothing rung. Once the pieces are stored, the open
    // pieces read below tell it.
    const auto solta = qScopeGuard([this] { liberaRemessas(); });
    // The note sale reserves nothing, so the scope guard above finds m_remessas empty and returns
    // at once.
    if (!NotaFiscal) {
        if (const QString tomada = tomaRemessas(lista); !tomada.isEmpty()) {
            m_visao.Cursor(false);
            Messages::error(
                QStringLiteral("Remessa %1 já foi acertada em outro caixa! Favor atualizar a pesquisa.").arg(tomada));
            return;
        }
    }
    // The form's balances were read when it opened; a shipment another till settled since then
    // is refused here, before any of its pieces reaches the printer.
    if (const QString tomada = remessaAcertadaEmOutroCaixa(lista); !tomada.isEmpty()) {
        m_visao.Cursor(false);
        Messages::error(
            QStringLiteral("Remessa %1 já foi acertada em outro caixa! Favor atualizar a pesquisa.").arg(tomada));
        return;
    }

    lista.First();
    // Seller and channel reach the header only if every line taken agrees with these values. Lines
    // of sellers 7 and 7 give seller 7; lines of 7 and 9 leave the header's seller as it was.
    int vendedor = inteiro(lista, QStringLiteral("MOV_FUN"));
    QString nomeVendedor = texto(lista, QStringLiteral("FUN_NOM"));
    int canal = inteiro(lista, QStringLiteral("MOV_CNV"));
    QString nomeCanal = texto(lista, QStringLiteral("CNV_DES"));
    bool umVendedor = true, umCanal = true;
    QString remessas;   // ",120,133,"
    QString tpc, inc, vav;

    const bool porPauta = m_venda.TipoPauta == QLatin1String("M");
    if (NotaFiscal) {
        // Has to be read before AbreCupom: a sale that already had items must not lose its header
        // when no price list can be loaded.
        const bool semItens = m_venda.CDSItens().IsEmpty();
        m_venda.AbreCupom(false);
        // The sale takes the first shipment's price list, else the station's default.
        const int ept = inteiro(lista, QStringLiteral("MOV_EPT"));
        if (porPauta && ept > 0) {
            poe(cab, "MOV_EPT", ept);
            poe(cab, "EPT_NOM", texto(lista, QStringLiteral("EPT_NOM")).trimmed());
        } else if (porPauta && !m_visao.CarregaPautaPadrao()) {
            // A sale that F11 has just started goes away with it.
            if (semItens)
                cab.Cancel();
            return;
        }
    }
    // The guide of the shipments taken (MOV_ING, MOV_TPG, GUI_RAZ, GUI_CTD), forgotten when two differ.
    QString guia, tipoGuia, nomeGuia;
    QVariant comissaoGuia;
    QString remessaAnterior;
    for (lista.First(); !lista.Eof(); lista.Next()) {
        if (!selecionada())
            continue;
        const int ept = inteiro(lista, QStringLiteral("MOV_EPT"));
        if (NotaFiscal) {
            const QString cod = texto(lista, QStringLiteral("MOV_COD")).trimmed();
            if (cod != remessaAnterior) {
                const QString ing = texto(lista, QStringLiteral("MOV_ING")).trimmed();
                if (guia.isEmpty() || ing == guia) {
                    guia = ing;
                    tipoGuia = texto(lista, QStringLiteral("MOV_TPG")).trimmed();
                    nomeGuia = texto(lista, QStringLiteral("GUI_RAZ")).trimmed();
                    const TField *ctd = lista.FindField(QStringLiteral("GUI_CTD"));
                    comissaoGuia = ctd ? ctd->Value() : QVariant();
                } else {
                    guia.clear();
                    nomeGuia.clear();
                    comissaoGuia = QVariant();
                }
            }
            remessaAnterior = cod;
            if (cab.State() == dsBrowse)
                cab.Edit();
            // With a price list on the header the lines are entered under "P"; without one, the
            // shipment's own MOV_VAV applies. After the loop, the last shipment's value is put
            // back if it has one.
            poe(cab, "MOV_VAV",
                inteiro(cab, "MOV_EPT") < 1 ? texto(lista, QStringLiteral("MOV_VAV")) : QStringLiteral("P"));
        } else {
            // A coupon that does not open ends the loop but not the method, so lines already
            // entered still get their customer and shipment reference below.
            if (!m_venda.AbreCupom(porPauta ? ept > 0 : true))
                break;
            if (cab.State() == dsBrowse)
                cab.Edit();
            if (!porPauta) {
                poe(cab, "MOV_VAV", texto(lista, QStringLiteral("MOV_VAV")));
            } else {
                poe(cab, "MOV_VAV", QStringLiteral("P"));
                if (ept > 0)
                    poe(cab, "MOV_EPT", ept);
            }
        }
        if (inteiro(lista, QStringLiteral("MOV_FUN")) != vendedor)
            umVendedor = false;
        if (inteiro(lista, QStringLiteral("MOV_CNV")) != canal)
            umCanal = false;
        const QString cod = texto(lista, QStringLiteral("MOV_COD")).trimmed();
        // The code is searched with a comma on both sides so that only whole codes match: ",12,"
        // is not found in ",120,133,".
        if (!remessas.contains(QLatin1Char(',') + cod + QLatin1Char(','))) {
            if (remessas.isEmpty())
                remessas = QStringLiteral(",");
            remessas += cod + QLatin1Char(',');
        }

        TParametroProduto p;
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = QString::number(inteiro(lista, QStringLiteral("ETE_PRO")));
        p.FSituacao = QStringLiteral("V");
        p.FEcfEstoque = false;
        p.FValor = precoAcertoConsignado(lista);
        // Carries the key of the consignment row with the item, so that the sale's line can be
        // tied to the row it settles.
        p.FEstoqueTerceiros = inteiro(lista, QStringLiteral("ETE_COD"));
        if (NotaFiscal)
            p.FPromocao = texto(lista, QStringLiteral("MOI_PMO")).trimmed();
        if (inteiro(lista, QStringLiteral("ETE_GRD")) < 1) {
            p.FQuantidade = moeda(lista, QStringLiteral("QTD"));
            m_visao.Produto(p);
        } else {
            // A line with sizes becomes one item for each size that has pieces. Two pieces of size
            // 1 and one of size 3 make two calls, with quantities 2 and 1 and the same price and
            // row key.
            for (int i = 1; i <= 14; ++i) {
                const int q = inteiro(lista, QStringLiteral("Q%1").arg(pos2(i)));
                if (q <= 0)
                    continue;
                p.FPosicaoGrade = pos2(i);
                p.FQuantidade = Currency::fromDecimal(q, 0);
                m_visao.Produto(p);
            }
        }
        // Overwritten by each line taken, so the header gets the customer of the last one.
        tpc = texto(lista, QStringLiteral("ETE_TPC")).trimmed();
        inc = texto(lista, QStringLiteral("ETE_INC")).trimmed();
        vav = texto(lista, QStringLiteral("MOV_VAV")).trimmed();
    }

    // Empty when no line was chosen or the first coupon did not open; the header is then neither
    // changed nor stored.
    if (!remessas.isEmpty()) {
        if (cab.State() == dsBrowse)
            cab.Edit();
        const QString codigos = remessas.mid(1, remessas.size() - 2);
        // The outer commas are cut off, so ",120,133," becomes "REF REMESSA(S): 120,133". A long
        // list loses its end at 80 characters.
        poe(cab, "MOV_OB3", (QStringLiteral("REF REMESSA(S): ") + codigos).left(80));
        poe(cab, "MOV_TPC", tpc);
        poe(cab, "MOV_INC", inc);
        poe(cab, "COL_RAZ", acerto->LblSelecao());
        m_visao.MostraCliente(MascaraCPFCNPJ(inc, tpc) + QLatin1Char(' ') + acerto->LblSelecao());
        // Marks the customer as already warned about, so IdentificaCliente stays quiet if the same
        // one is picked again on this sale.
        m_venda.pAdverteCliente = inc;
        if (umVendedor) {
            // Zero stands for no seller and is written as null; the channel below is treated the
            // same way.
            poe(cab, "MOV_FUN", vendedor ? QVariant(vendedor) : QVariant());
            poe(cab, "FUN_NOM", nomeVendedor);
        }
        if (umCanal) {
            poe(cab, "MOV_CNV", canal ? QVariant(canal) : QVariant());
            poe(cab, "CNV_DES", nomeCanal);
        }
        poe(cab, "MOV_ORI", 3);
        if (NotaFiscal) {
            if (!vav.isEmpty())
                poe(cab, "MOV_VAV", vav);
            if (!guia.isEmpty()) {
                poe(cab, "MOV_TPG", tipoGuia);
                poe(cab, "MOV_ING", guia);
                poe(cab, "GUI_RAZ", nomeGuia);
                poeOuLimpa(cab, QStringLiteral("GUI_CTD"), comissaoGuia);
            }
            // The sale stays in memory until F8.
            m_visao.AtualizaQtdVenda();
            m_visao.HabilitaBotao();
            return;
        }

        // A write another screen left open stays its own: the header joins it and is stored
        // when that screen commits.
        TransactionGuard g(m_dm.writeTransaction());
        cab.Post();
        QString recusa;
        // The earlier handler still decides the outcome, with an abort when there was none. It is
        // put back right after the update because the temporary one refers to the local recusa,
        // which ends with this block.
        const auto anterior = cab.OnReconcileError;
        cab.OnReconcileError = [&recusa, anterior](TClientDataSet &ds, TUpdateKind k, const EDatabaseError &e) {
            if (recusa.isEmpty())
                recusa = e.message();
            return anterior ? anterior(ds, k, e) : raAbort;
        };
        // No failed record is tolerated. A header without pending changes skips the update, counts
        // as zero errors and goes on to the commit.
        const int erros = cab.ChangeCount() > 0 ? cab.ApplyUpdates(0) : 0;
        cab.OnReconcileError = anterior;
        if (erros > 0)
            g.rollback();
        else
            g.commit();
    }
    m_visao.AtualizaQtdVenda();
    m_visao.HabilitaBotao();
}
