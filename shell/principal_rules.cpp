/*
 * Builds the till's menu trees, decides which entries a station and its user may see or use, and
 * stores the tile rows and the background settings. Entries are found by name, so the same names
 * tie together the default trees, the visibility rules, the printer-state map and the MENU table.
 * PrincipalRules::MontaMenu sets visivel on a tree, and MenuBotoes::MontaLista flattens what is
 * still visible into rows, so it has to run after MontaMenu. AplicaTabela then lays the stored
 * tile look over those rows, and Busca answers with positions in that same vector.
 */
#include "principal_rules.h"

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Names and screens are plain ASCII and go through fromLatin1. Captions carry accents, so they
// arrive as a QString already decoded by s(). visivel is not set, so a new item keeps the default
// of its type until the rules run.
ItemMenu item(const char *nome, const QString &caption, int tag = 0, const char *tela = "",
              ListaMenu filhos = {})
{
    ItemMenu i;
    i.nome = QString::fromLatin1(nome);
    i.caption = caption;
    i.tag = tag;
    i.tela = QString::fromLatin1(tela);
    i.filhos = std::move(filhos);
    return i;
}

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// Calls f on an item before going into its children, at any depth. f is handed down as an lvalue
// because the same callable serves the whole tree; forwarding it could leave it moved-from after
// the first branch.
template <typename F> void percorre(ListaMenu &lista, F &&f)
{
    for (ItemMenu &i : lista) {
        f(i);
        percorre(i.filhos, f);
    }
}

// Rights of one list of items, tag -1 runs collapsed to their first item.
void aplicaPermissao(ListaMenu &lista, const PrincipalRules::Permissao &permissao, bool topo)
{
    // Counts tag -1 items since the last visible ordinary item. With visible A, two -1 items, a
    // refused B, another -1 and visible C, only the first -1 item can show: B is hidden and does
    // not reset the count, so the third -1 still belongs to the same run. C resets it.
    int seguidos = 0;
    for (ItemMenu &i : lista) {
        // Only the item's own flag is left as it was; the second loop still applies the rights to
        // its children.
        if (topo && i.caption == QLatin1String("&Geral"))
            continue;
        if (i.tag == -1) {
            // The count goes up even when the permission refuses the first item of the run, so a
            // later one does not take its place.
            i.visivel = seguidos == 0 && permissao(i.nome, i.tag);
            ++seguidos;
        } else {
            i.visivel = permissao(i.nome, i.tag);
            if (i.visivel)
                seguidos = 0;
        }
    }
    // Each child list starts its own count at 0. A refused parent does not clear its children's
    // flags, so code that reads the tree has to test the parent as well.
    for (ItemMenu &i : lista)
        aplicaPermissao(i.filhos, permissao, false);
}

} // namespace

// Works on a copy and drops every ampersand, so "&Geral" gives "Geral" and a doubled "&&"
// disappears too.
QString semAtalho(const QString &caption) { return QString(caption).remove(QLatin1Char('&')); }

// The names are keys: MontaMenu, HabilitaBotao and the MENU table refer to them as text, and a
// rule whose name finds no item is skipped without an error. Rename an item in all those places
// together. The order here is also the order of the rows from MontaLista. Keep the tree within
// three levels, since MontaLista and Exportacao go no deeper.
ListaMenu MenPrincipalPadrao()
{
    return {
        item("MenCadastros", s("Cadastros"), -3, "",
             {item("MenCadCliente", s("Clientes"), 0, "TFrmCadCliente"),
              item("MenCadFornecedores", s("Fornecedores"), 0, "TFrmCadFornecedor"),
              item("MenCadFuncionario", s("Funcionários"), -10, "TFrmCadVendedor"),
              item("MenCadVendedor", s("Vendedores"), 0, "TFrmCadVendedor"),
              item("MenCadGuia", s("Guias"), 0, "TFrmCadGuia"),
              item("MenCadTransportadora", s("Transportadoras"), -3, "TFrmCadTransportadora"),
              item("menCadFilial", s("Filial"), 0, "TFrmCadFilial"),
              item("MenCadProduto", s("Produtos"), 0, "TFrmCadProduto"),
              item("MenCadCondicaoPagto", s("Condições de pagamento"), 0, "TFrmCadCondicaoPagto"),
              item("MenCadPauta", s("Pautas"), 0, "TFrmCadPauta"),
              item("MenCadFiscal", s("Fiscal"), 0, "",
                   {item("MenCadTributacao", s("Tabela de tributação"), 0, "TFrmCadTributacao"),
                    item("MenCadNCM", s("NCM"), 0, "TFrmCadNCM"),
                    item("MenCadCfop", s("CFOP"), 0, "TFrmCadCfop"),
                    item("MenCadInformacaoFiscal", s("Informações fiscais"), 0, "TFrmCadInformacaoFiscal"),
                    item("MenCadDocFiscal", s("Documentos fiscais"), 0, "TFrmCadDocFiscal"),
                    item("MenCadOperacaoComercial", s("Operações comerciais"), 0, "TFrmCadOperacaoComercial")}),
              item("MenCadContratoCartao", s("Contrato cartão de crédito"), 0, "TFrmCadContratoCartao"),
              item("MenTrocaSenha", s("Troca de senha"), 0, "TFrmTrocaSenha"),
              item("MenCadConfigura", s("Configurações"), 0, "TFrmCadPropriedade")}),
        item("MenMovimentos", s("Movimentos"), -3, "",
             {item("MenMovVenda", s("Vendas"), 0, "TFrmMovVenda"),
              item("MenNotaFiscal", s("Nota fiscal"), -3, "",
                   {item("MenMovVendaNotaFiscal", s("Emissão"), 0, "TFrmMovVendaNotaFiscal"),
                    item("MenMovNotaFiscal", s("Manutenção"), 0, "TFrmMovNotaFiscal")}),
              item("MenNotaFiscalNFCe", s("Nota fiscal"), 0, "TFrmMovNotaFiscal"),
              item("MenMovNotaFiscalNFCe", s("Geração e Impressão da NFC-e"), 0, "TFrmMovNotaFiscalNFCe"),
              item("MenMovDocumentoAuxiliarVenda", s("Documento auxiliar de venda (DAV)"), 0, "TFrmMovVendaDAV"),
              item("MenMovCaixa", s("Caixas"), 0, "TFrmMovCaixa"),
              item("MenMovSuprimento", s("Suprimento"), 0, "TFrmMovOpNaoFiscal"),
              item("MenMovSangria", s("Sangria"), 0, "TFrmMovOpNaoFiscal"),
              item("MenMovPagamento", s("Pagamento"), 0, "TFrmMovOpNaoFiscal"),
              item("MenMovRecebimento", s("Recebimento"), 0, "TFrmMovOpNaoFiscal"),
              item("MenMovReceber", s("Contas a receber"), 0, "TFrmMovReceber"),
              item("MenMovAgendadorTarefas", s("Agendador de tarefas"), 0, "TFrmMovAgendadorTarefas"),
              item("MenMovDevolucaoVenda", s("Devolução de venda"), 0, "TFrmMovOutrosMovtos")}),
        item("MenConsultas", s("Consultas"), -3, "",
             {item("MenConHistoricoCliente", s("Histórico do cliente Ctrl+F5"), 0, "TFrmConHistoricoCliente"),
              item("MenConEstoqueConsignado", s("Estoque consignado"), 0, "TFrmConEstoqueConsignado"),
              item("MenConCheckExpress", s("Check Express"), -3, "TFrmConChequeExpress"),
              item("MenConCartaoPresente", s("Histórico cartão presente  Ctrl+F3"), 0, "TFrmConCartaoPresente")}),
        item("MenRelatorios", s("Relatórios"), -3, "",
             {item("MenRelSintegra", s("Sintegra"), -3, "TFrmRelSintegra"),
              item("MenRelVendasPorEcf", s("Vendas por ECF"), -3, "TFrmEcfRelProdutos")}),
        item("MenFerramentas", s("Ferramentas"), -3, "",
             {item("MenFerTef", s("TEF - funções administrativas"), 0, "TefAdministracao"),
              item("MenFerPertoChek", s("PertoChek"), 0, "",
                   {item("MenFerPertoChekConfigurao", s("Configuração"), 0, "TFrmFerPertoCheque")}),
              item("MenFerBematechDP20", s("Bematech DP-20"), 0, "",
                   {item("MenFerBemaDPConfigurcao", s("Configuração"), 0, "TFrmFerDP20Cheque"),
                    item("MenFerBemaDPModelo", s("Modelo"), 0, "TFrmFerDP20Modelo")}),
              item("MenFerTefAPI", s("TEF API - funções administrativas"), 0, "TefApiAdministracao"),
              item("MenConfiguraDANFENfe", s("Configura DANFE(NFe)"), 0, "EditarModeloDanfe"),
              item("MenFerConfiguraDANFENfce", s("Configura DANFCE(NFCe)"), 0, "EditarModeloDanfce"),
              item("MenFerDocFiscal", s("Documento fiscal"), 0, "TFrmFerDocFiscal"),
              item("MenFerInutilizaFaixaNFe", s("Inutiliza faixa NFe"), 0, "TFrmFerInutilizaNFe"),
              item("MenFerAtualizaMACDAV", s("Atualiza MAC no DAV"), 0, "LiberaReservaDAV"),
              item("RecuperaReduoZ1", s("Recupera redução Z"), 0, "RecuperaReducaoZ"),
              item("MenFerIncluiReduoZ", s("Inclui redução Z"), 0, "TFrmRelIncluiReducaoZ"),
              item("MenFerAtualizaListaNegra", s("Atualiza situação cliente (Bloqueio)"), -1,
                   "TFrmFerAtualizaListaNegra"),
              item("MenTotalizadoresPAF", s("Totalizadores PAF para Bloco X"), 0, "TFrmFerTotalizadoresPAF"),
              item("MenFerBlocoX", s("Manutenção Bloco X"), -3, "TFrmFerBlocoX")}),
        item("MenMenuFiscal", s("Menu fiscal Ctrl+F7"), -3),
        item("MenAjuda", s("Ajuda"), -3, "",
             {item("MenAjuSobre", s("Sobre ..."), -3),
              item("MenAtualizacoes", s("Atualizações"), -3, "AtualizaExecutavel"),
              item("MenAjuSuporteRemoto", s("Suporte remoto Ctrl+F12"), -3),
              item("MenAjuSenhaGerente", s("Senha gerente Ctrl+F1"), -3),
              item("MenAjuSenhaZelto", s("Senha zelto"), -3),
              item("MenMenu", s("Menu"), 0, "TFrmFerMenu")}),
    };
}

// MontaMenu changes only MenDAVEmitidos in this list. The names must match those in HabilitaBotao,
// which answers by printer state for most of these items.
ListaMenu PmnFiscalPadrao()
{
    return {
        item("MenLX", s("LX (Leitura X)"), 0, "LeituraX"),
        item("MenRZ", s("RZ (Redução Z)"), 0, "ReducaoZ"),
        item("MenLMF", s("LMF"), 0, "TFrmEcfLeituraMemoriaFiscal"),
        item("MenArqMF", s("Arq. MF"), 0, "ArquivoMF"),
        item("MenArqMFD", s("Arq. MFD"), 0, "ArquivoMFD"),
        item("MenIdentificaodoPAFECF", s("Identificação do PAF-ECF"), 0, "IdentificacaoPAF_ECF"),
        item("MenTabIndiceTecnicoProducao", s("Tab. índice técnico produção")),
        item("MenParametroConfiguracao", s("Parâmetros de configuração"), 0, "ParametroConfiguracao"),
        item("MenRegistrosPAFECF", s("Registros do PAF-ECF"), 0, "TFrmRegistrosPAFECF"),
        item("MenEspelhoMFD", s("Espelho MFD"), 0, "TFrmEcfMemoriaFitaDetalhe"),
        item("MenEnvioaoFISCOREDUCAOZ", s("Envio ao FISCO-REDUÇÃO Z "), 0, "TBlocoX"),
        item("MenFISCOESTOQUE", s("Envio ao FISCO-ESTOQUE"), 0, "TBlocoX"),
        item("MenVendasCNPJ", s("Vendas identificadas pelo CPF/CNPJ"), 0, "TFrmMovVendasCNPJ"),
        item("MenCancelaCupom", s("Cancela cupom"), 0, "ConfirmaCancelaMentoCupomFiscal"),
        item("MenCancelaCupomNaoFiscal", s("Cancela cupom não fiscal/relatório"), 0, "CancelaNaoFiscal"),
        item("MenProgramacao", s("Programação"), 0, "",
             {item("MenProgAliquota", s("Alíquota"), 0, "TFrmEcfCargaAliquotas"),
              item("MenProgFormaPagamento", s("Forma de pagamento"), 0, "TFrmEcfCargaFormas"),
              item("MenProgComprovanteNaoFiscal", s("Comprovante não fiscal"), 0, "TFrmEcfCargaComprovanteNaoFiscal"),
              item("MenProgRelatorioGerencial", s("Relatório gerencial"), 0, "TFrmEcfCargaRelatorioGerencial")}),
        item("MenMeiosdePagto", s("Meios de pagamento"), 0, "TFrmEcfMeioPagamento"),
        item("MenDAVEmitidos", s("DAVs emitidos")),
        item("MenVendasNoPeriodo", s("Vendas do período"), 0, "TFrmEcfVendasPeriodo"),
    };
}

// MontaMenu receives only the main and the fiscal list, so neither the user's rights nor the
// settings row change this one through it.
ListaMenu PmnFiscalNfcePadrao()
{
    return {
        item("MenIdentificaodoPAFNFCe", s("Identificação do PAF-NFC-e"), 0, "TFrmCadIdentificacaoPAFNFCe"),
        item("MenRegistrosdoPAFNFCe", s("Registros do PAF-NFC-e"), 0, "TFrmRegistrosPAFECF"),
        item("MenVendasIdentificadaspeloCPFCNPJ", s("Vendas Identificadas pelo CPF/CNPJ"), 0, "TFrmMovVendasCNPJ"),
        item("MenRequisiesExternasRegistradas", s("Requisições Externas Registradas")),
    };
}

// Depth first, a parent before its children, ignoring case, so "MENCADFILIAL" finds
// "menCadFilial". The first match wins, which is why names should be unique in a tree. The pointer
// goes into the list itself and is good only until that list is changed or destroyed; null when
// nothing matches.
ItemMenu *achaItem(ListaMenu &lista, const QString &nome)
{
    for (ItemMenu &i : lista) {
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &i;
        if (ItemMenu *f = achaItem(i.filhos, nome))
            return f;
    }
    return nullptr;
}

const ItemMenu *achaItem(const ListaMenu &lista, const QString &nome)
{
    // The cast only reuses the search above, which writes nothing, and the result goes back as
    // const, so the caller's list stays read-only.
    return achaItem(const_cast<ListaMenu &>(lista), nome);
}

PrincipalRules::PrincipalRules(const TClientDataSet &propriedade) : m_propriedade(propriedade) {}

QString PrincipalRules::estacaoIni(const TSistema &sistema)
{
    // The folder and the file name are joined as they are, so the folder has to end with its
    // separator.
    return sistema.GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini");
}

int PrincipalRules::TipoPDV(const QString &iniEstacao)
{
    // A station whose ini has no such key reads as 0, which MontaMenu treats as an ordinary
    // station; 1 selects the pre-sale menu.
    return TIniFile(iniEstacao)
        .ReadInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CbTipoPDV_ItemIndex"), 0);
}

// Works in three steps whose order matters: the user's rights set visivel over the main tree, the
// settings row and station type then narrow or replace single entries, and last the fiscal list
// copies a result from the main one. Only visivel is written, so the trees keep their shape and
// the same lists can be passed again after a settings change.
void PrincipalRules::MontaMenu(ListaMenu &principal, ListaMenu &fiscal, const ContextoMenu &contexto,
                               const Permissao &permissao) const
{
    const Propriedades prop(m_propriedade);
    auto p = [&](const char *campo) { return prop.texto(QString::fromLatin1(campo)); };
    // Not the opposite of the pre-sale test below: a type other than 0 or 1 gets the full rights
    // pass but loses the entries tied to an ordinary station.
    const bool ordinaria = contexto.tipoPDV == 0;

    // A pre-sale station starts from a short list of names instead of the whole tree. An entry
    // shows only if it is on the list, or directly under MenAjuda, and the user has the right to
    // it.
    if (contexto.tipoPDV == 1) {
        static const QStringList topo{QStringLiteral("MenCadastros"), QStringLiteral("MenMovimentos"),
                                      QStringLiteral("MenAjuda")};
        // These names are matched exactly, case included, unlike the lookups through achaItem.
        static const QStringList segundo{
            QStringLiteral("MenMovDocumentoAuxiliarVenda"), QStringLiteral("MenNotaFiscal"),
            QStringLiteral("MenCadCliente"), QStringLiteral("MenCadFuncionario"),
            QStringLiteral("MenCadVendedor"), QStringLiteral("MenCadTransportadora")};
        for (ItemMenu &t : principal) {
            // This user skips both the short list and the rights, but not the settings below:
            // MenMovVenda, for example, is switched on here and off again because the station is
            // not an ordinary one.
            if (contexto.usuario.zelto) {
                percorre(t.filhos, [](ItemMenu &i) { i.visivel = true; });
                t.visivel = true;
                continue;
            }
            // The short list of a pre-sale station, still under the user's rights.
            t.visivel = topo.contains(t.nome) && permissao(t.nome, t.tag);
            for (ItemMenu &m : t.filhos) {
                m.visivel = (segundo.contains(m.nome) || t.nome == QLatin1String("MenAjuda")) &&
                            permissao(m.nome, m.tag);
                // The third level is hidden whole for other users, whatever their rights, since
                // the short list names only second-level entries.
                percorre(m.filhos, [](ItemMenu &i) { i.visivel = false; });
            }
        }
    } else {
        aplicaPermissao(principal, permissao, true);
    }
    // Overwrites what the rights pass decided. An entry that must still respect the rights has to
    // include vis() of its own name in the value; without it the setting alone decides. An unknown
    // name is ignored.
    auto set = [&](const char *nome, bool visivel) {
        if (ItemMenu *i = achaItem(principal, QString::fromLatin1(nome)))
            i->visivel = visivel;
    };
    // Reads the flag as it stands at that moment, so a call placed after a set() of the same name
    // sees the new value, not the one from the rights. An unknown name counts as hidden.
    auto vis = [&](const char *nome) {
        const ItemMenu *i = achaItem(principal, QString::fromLatin1(nome));
        return i && i->visivel;
    };
    // The two flags are not opposites. When PRS_NFCE holds neither "S" nor "N", both are false and
    // the entries of both modes go, including MenNotaFiscal, MenNotaFiscalNFCe and the four manual
    // cash entries.
    const bool nfce = p("PRS_NFCE") == QLatin1String("S");
    const bool ecf = p("PRS_NFCE") == QLatin1String("N");
    set("MenMovNotaFiscal", vis("MenMovNotaFiscal") && p("PRS_NFS") == QLatin1String("S"));
    set("MenMovVendaNotaFiscal", p("PRS_NFS") == QLatin1String("S") && ordinaria);
    set("MenCadContratoCartao",
        vis("MenCadContratoCartao") && p("PRS_UCC") == QLatin1String("S") && p("PRS_CMV") == QLatin1String("S"));
    set("MenMovDocumentoAuxiliarVenda", p("PRS_ECP") == QLatin1String("S"));
    set("MenConCheckExpress", p("PRS_UCE") == QLatin1String("S"));
    set("MenMovSuprimento", p("PRS_PER") == QLatin1String("S") && ordinaria && ecf);
    set("MenMovRecebimento", ordinaria && ecf);
    set("MenMovSangria", ordinaria && ecf);
    set("MenMovPagamento", p("PRS_PEG") == QLatin1String("S") && ordinaria && ecf);
    set("MenMovVenda", vis("MenMovVenda") && ordinaria);
    set("MenMovReceber", vis("MenMovReceber") &&
                             (p("PRS_UCR") == QLatin1String("S") ||
                              (p("PRS_UCS") != QLatin1String("N") && p("PRS_FCC") == QLatin1String("2"))));
    set("MenNotaFiscal", ecf);
    set("MenNotaFiscalNFCe", nfce);
    set("MenMovNotaFiscalNFCe", nfce);
    set("MenConCartaoPresente", p("PRS_UCPR") == QLatin1String("S"));
    set("MenMenuFiscal", ordinaria);
    // Tied to the zelto user alone; the outcome of the rights pass for these names is replaced.
    for (const char *n : {"MenConfiguraDANFENfe", "MenFerDocFiscal", "MenFerInutilizaFaixaNFe", "MenFerAtualizaMACDAV",
                          "MenFerIncluiReduoZ"})
        set(n, contexto.usuario.zelto);
    set("RecuperaReduoZ1", false);
    // The submenu and its two children are set together because the flag of a parent does not
    // reach its children.
    for (const char *n : {"MenFerBematechDP20", "MenFerBemaDPConfigurcao", "MenFerBemaDPModelo"})
        set(n, contexto.tipoImpressoraCheque == 3);

    // Has to stay after the settings above, since it copies the final state of the DAV entry: with
    // PRS_ECP other than "S" both disappear.
    if (ItemMenu *dav = achaItem(fiscal, QStringLiteral("MenDAVEmitidos")))
        dav->visivel = vis("MenMovDocumentoAuxiliarVenda");
}

// Suffixes are added in a fixed order, station first and user last. A manager on a pre-sale
// station gets a caption ending in " - Exclusivo DAV (Gerente)".
QString PrincipalRules::Caption(const ContextoMenu &contexto, const QString &versaoMascarada) const
{
    const Propriedades prop(m_propriedade);
    QString c = prop.texto(QStringLiteral("PRS_NFCE")) == QLatin1String("S") ? QStringLiteral("Zelto Orva PDV PAF-NFC-e - ")
                                                                               : QStringLiteral("Zelto Orva PDV PAF - ");
    c += versaoMascarada + QStringLiteral(" - ") + QString::fromLatin1(kRevisaoPrograma);
    if (contexto.tipoPDV == 1)
        c += QStringLiteral(" - Exclusivo DAV");
    // Tested before the manager, so a user with both levels is shown only as ZELTO.
    if (contexto.usuario.zelto)
        c += QStringLiteral(" (ZELTO)");
    else if (contexto.usuario.gerente)
        c += QStringLiteral(" (Gerente)");
    return c;
}

// Maps item names to enabled or not for one printer state. In NFC-e mode there is no map at all,
// which is different from a map full of false values. Names outside the map get no verdict. For
// "REQUER Z", only MenRZ, MenArqMF, MenArqMFD, MenEspelhoMFD and MenVendasCNPJ come out true.
std::optional<QHash<QString, bool>> PrincipalRules::HabilitaBotao(const QString &estado, bool caixaAberto) const
{
    if (Propriedades(m_propriedade).texto(QStringLiteral("PRS_NFCE")) == QLatin1String("S"))
        return std::nullopt;
    // The comparison is exact, accents and case included: "NÃO INICIALIZADA" has the tilde and
    // "NAO FISCAL" does not. A state that is in none of the lists disables every mapped item.
    auto em = [&](std::initializer_list<const char *> estados) {
        for (const char *e : estados)
            if (estado == QString::fromUtf8(e))
                return true;
        return false;
    };
    QHash<QString, bool> h;
    auto set = [&](std::initializer_list<const char *> nomes, bool valor) {
        for (const char *n : nomes)
            h.insert(QString::fromLatin1(n), valor);
    };
    set({"MenLX"}, em({"LIVRE", "REQUER X"}));
    set({"MenRZ"}, em({"LIVRE", "REQUER Z"}));
    set({"MenArqMF", "MenArqMFD", "MenEspelhoMFD", "MenVendasCNPJ"}, em({"LIVRE", "REQUER Z", "REQUER X"}));
    set({"MenLMF", "MenDAVEmitidos", "MenMeiosdePagto", "MenIdentificaodoPAFECF", "MenParametroConfiguracao",
         "MenTabIndiceTecnicoProducao", "MenProgramacao"},
        em({"LIVRE"}));
    set({"MenCancelaCupom"}, em({"LIVRE", "VENDA", "PAGAMENTO"}));
    set({"MenCancelaCupomNaoFiscal"}, em({"NAO FISCAL", "PAGAMENTO", "RELATÓRIO"}));
    set({"MenMovVenda", "MenMovDevolucaoVenda"}, em({"LIVRE", "VENDA", "PAGAMENTO", "RELATÓRIO"}));
    set({"MenMovSuprimento", "MenMovSangria", "MenMovPagamento", "MenMovRecebimento"},
        em({"LIVRE", "NÃO INICIALIZADA"}) && caixaAberto);
    return h;
}

// An empty answer means the sale may go on; otherwise the text is the reason for the refusal.
QString PrincipalRules::RecusaTabelaPreco() const
{
    if (Propriedades(m_propriedade).texto(QStringLiteral("PRS_TPTA")) == QLatin1String("S"))
        return QStringLiteral("Venda não disponível, favor receber o malote com a nova tabela de preços!");
    return {};
}

QString PrincipalRules::RecusaLancamentoManual() const
{
    const Propriedades prop(m_propriedade);
    // Refuses only when both fields are exactly "N"; one of them with another value, even blank,
    // lets the entry through. This is looser than MontaMenu, which wants "S" in the matching field
    // before it shows the supply or payment entry.
    if (prop.texto(QStringLiteral("PRS_PER")) == QLatin1String("N") &&
        prop.texto(QStringLiteral("PRS_PEG")) == QLatin1String("N"))
        return QStringLiteral("Não há permissão para realizar lançamento manual no caixa!");
    return {};
}

namespace MenuBotoes {

// Gives one row for each visible entry that can be run, in menu order. An item with children gives
// no row of its own, only its visible children do, as in "Cadastros --> Fiscal --> NCM". A top
// entry without children, such as MenMenuFiscal, gives none.
std::vector<LinhaMenu> MontaLista(const ListaMenu &principal)
{
    std::vector<LinhaMenu> linhas;
    auto linha = [&](const QString &caminho, const ItemMenu &i) {
        LinhaMenu l;
        l.MENU = caminho;
        l.NAME = i.nome;
        l.DESCRICAO = semAtalho(i.caption);
        linhas.push_back(l);
    };
    for (const ItemMenu &t : principal) {
        // Children keep their own flags under a hidden parent, so without this test they would
        // still be listed.
        if (!t.visivel)
            continue;
        for (const ItemMenu &m : t.filhos) {
            if (m.separador() || !m.visivel)
                continue;
            const QString caminho = semAtalho(t.caption) + QStringLiteral(" --> ") + semAtalho(m.caption);
            if (m.filhos.empty()) {
                linha(caminho, m);
                continue;
            }
            for (const ItemMenu &f : m.filhos)
                if (!f.separador() && f.visivel)
                    linha(caminho + QStringLiteral(" --> ") + semAtalho(f.caption), f);
        }
    }
    return linhas;
}

// Overlays the stored look and place on rows already built by MontaLista. It never adds a row: a
// table entry whose item is not in the list is passed over, and a row without a table entry keeps
// what it had.
void AplicaTabela(std::vector<LinhaMenu> &linhas, FbDatabase &db)
{
    TransactionGuard guard(db);
    FbStatement st(guard.transaction(), QStringLiteral("select * from MENU"));
    st.execute();
    while (st.next()) {
        const QString nome = st.value(QStringLiteral("MEN_NOM")).toString().trimmed();
        for (LinhaMenu &l : linhas) {
            // Case has to be ignored because GravaLinha stores the names in upper case while the
            // rows carry them as written in the menu.
            if (l.NAME.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            l.COR = st.value(QStringLiteral("MEN_COR")).toInt();
            l.ICON = st.value(QStringLiteral("MEN_ICO")).toInt();
            // Trimmed because a fixed-width column comes back padded with blanks, and ATIVO is
            // later compared with exactly "S".
            l.LARGE = st.value(QStringLiteral("MEN_TAM")).toString().trimmed();
            l.ATIVO = st.value(QStringLiteral("MEN_SIT")).toString().trimmed();
            l.GRUPO = st.value(QStringLiteral("MEN_GRU")).toInt();
            l.INDICE = st.value(QStringLiteral("MEN_POS")).toInt();
            const QString des = st.value(QStringLiteral("MEN_DES")).toString();
            // An empty stored text keeps the menu caption. Only DESCRICAO changes, not MENU, so
            // Busca still finds a renamed tile by its menu path.
            if (!des.isEmpty())
                l.DESCRICAO = des;
            break;
        }
    }
    st.close();
    guard.commit();
}

// Stores group and position of the active tiles in one transaction. It only updates: a tile with
// no row in MENU is not created here, that is the work of GravaLinha.
void GravaPosicoes(const std::vector<LinhaMenu> &linhas, FbDatabase &db)
{
    TransactionGuard guard(db);
    FbStatement st(guard.transaction(),
                   QStringLiteral("update MENU set MEN_GRU = :MEN_GRU, MEN_POS = :MEN_POS where MEN_NOM = :MEN_NOM "));
    for (const LinhaMenu &l : linhas) {
        if (l.ATIVO != QLatin1String("S"))
            continue;
        st.setParam(QStringLiteral("MEN_GRU"), l.GRUPO);
        st.setParam(QStringLiteral("MEN_POS"), l.INDICE);
        // The where clause compares MEN_NOM as stored, so it relies on the upper-case names
        // GravaLinha writes.
        st.setParam(QStringLiteral("MEN_NOM"), l.NAME.toUpper());
        st.execute();
    }
    guard.commit();
}

// Updates the tile's row or creates it, with lookup, numbering and write in one transaction. Group
// and position are left out, since GravaPosicoes writes those.
void GravaLinha(const LinhaMenu &linha, FbDatabase &db)
{
    TransactionGuard guard(db);
    // 0 stands for "not found" and selects the insert below.
    int codigo = 0;
    {
        // upper() also finds a name stored in mixed case; the update then rewrites it in upper
        // case, the form GravaPosicoes looks for.
        FbStatement busca(guard.transaction(), QStringLiteral("select MEN_COD from MENU where upper(MEN_NOM) = :NOME"));
        busca.setParam(QStringLiteral("NOME"), linha.NAME.toUpper());
        busca.execute();
        if (busca.next())
            codigo = busca.value(0).toInt();
        busca.close();
    }
    QString sql;
    if (codigo > 0) {
        // Assigning MEN_COD to itself changes nothing, but it lets both statements use the same
        // seven parameters, so one block of setParam calls serves either.
        sql = QStringLiteral("update MENU set MEN_COD = :MEN_COD, MEN_NOM = :MEN_NOM, MEN_SIT = :MEN_SIT, "
                             "MEN_COR = :MEN_COR, MEN_ICO = :MEN_ICO, MEN_TAM = :MEN_TAM, MEN_DES = :MEN_DES "
                             "where MEN_COD = :MEN_COD");
    } else {
        FbStatement max(guard.transaction(), QStringLiteral("select max(MEN_COD) as Codigo from MENU"));
        max.execute();
        // The next code is the highest plus one: 41 gives 42. On an empty table max() returns a
        // single null row, which reads as 0 and gives 1.
        codigo = (max.next() ? max.value(0).toInt() : 0) + 1;
        max.close();
        sql = QStringLiteral("insert into MENU (MEN_COD, MEN_NOM, MEN_SIT, MEN_COR, MEN_ICO, MEN_TAM, MEN_DES) "
                             "values (:MEN_COD, :MEN_NOM, :MEN_SIT, :MEN_COR, :MEN_ICO, :MEN_TAM, :MEN_DES)");
    }
    FbStatement st(guard.transaction(), sql);
    st.setParam(QStringLiteral("MEN_COD"), codigo);
    st.setParam(QStringLiteral("MEN_NOM"), linha.NAME.toUpper());
    st.setParam(QStringLiteral("MEN_SIT"), linha.ATIVO);
    st.setParam(QStringLiteral("MEN_COR"), linha.COR);
    st.setParam(QStringLiteral("MEN_ICO"), linha.ICON);
    st.setParam(QStringLiteral("MEN_TAM"), linha.LARGE);
    // Only the first 40 characters are stored, so a longer description comes back cut the next
    // time AplicaTabela runs.
    st.setParam(QStringLiteral("MEN_DES"), linha.DESCRICAO.left(40));
    st.execute();
    guard.commit();
}

// Below three characters after trimming, the filter is off and every row is returned: " nc "
// counts as two and lists all, while "ncm" keeps only paths containing it, in any case. The
// numbers are positions in linhas and lose their meaning once that vector is rebuilt or reordered.
std::vector<int> Busca(const std::vector<LinhaMenu> &linhas, const QString &texto)
{
    const QString t = texto.trimmed();
    std::vector<int> achadas;
    for (int i = 0; i < int(linhas.size()); ++i)
        if (t.size() < 3 || linhas[i].MENU.contains(t, Qt::CaseInsensitive))
            achadas.push_back(i);
    return achadas;
}

QByteArray Exportacao(const ListaMenu &principal)
{
    QByteArray texto;
    auto linha = [&](const QString &caminho, const QString &nome) {
        // Both values go in with a single arg() call, so a percent sign in a caption is not taken
        // for a place marker. The ampersands are removed from the finished path, giving for
        // example "8|Cadastros --> Fiscal --> NCM|MenCadNCM". The bytes are Latin-1, so a
        // character outside that set would be lost.
        texto += QStringLiteral("8|%1|%2\r\n").arg(semAtalho(caminho), nome).toLatin1();
    };
    for (const ItemMenu &t : principal) {
        for (const ItemMenu &m : t.filhos) {
            // Entries with tag -1 are left out here even when visible, while MontaLista tests only
            // separador() and visivel.
            if (!m.visivel || m.tag == -1 || m.separador())
                continue;
            const QString caminho = t.caption + QStringLiteral(" --> ") + m.caption;
            if (m.filhos.empty()) {
                linha(caminho, m.nome);
                continue;
            }
            for (const ItemMenu &f : m.filhos)
                if (f.visivel && f.tag != -1 && !f.separador())
                    linha(caminho + QStringLiteral(" --> ") + f.caption, f.nome);
        }
    }
    return texto;
}

} // namespace MenuBotoes

namespace {
const QString kSecaoConfiguracao = QStringLiteral("ConfiguracaoSistema");
}

// Each key carries its own default, so a value absent from the ini gives type 0, no file, colour 0
// and all three options off.
ConfiguracaoFundo ConfiguracaoFundo::le(const QString &ini)
{
    const TIniFile f(ini);
    ConfiguracaoFundo c;
    c.tipo = f.ReadInteger(kSecaoConfiguracao, QStringLiteral("RgTipo_ItemIndex"), 0);
    c.arquivo = f.ReadString(kSecaoConfiguracao, QStringLiteral("FnePathImagemExterna_FileName"), {});
    c.cor = f.ReadInteger(kSecaoConfiguracao, QStringLiteral("PnlFundoImagemExterna_Color"), 0);
    c.proporcional = f.ReadBool(kSecaoConfiguracao, QStringLiteral("CBProporcional_Checked"), false);
    c.ajustar = f.ReadBool(kSecaoConfiguracao, QStringLiteral("CBStrech_Checked"), false);
    c.centralizar = f.ReadBool(kSecaoConfiguracao, QStringLiteral("CBCenter_Checked"), false);
    return c;
}

// The writes are chained with &&: the first that fails ends the chain, the keys after it are not
// written and the answer is false. The colour and the three options are each stored under two
// keys; le reads back only PnlFundoImagemExterna_Color and the CB keys, so both of a pair must go
// on receiving the same value.
bool ConfiguracaoFundo::grava(const QString &ini) const
{
    TIniFile f(ini);
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    return f.WriteInteger(kSecaoConfiguracao, QStringLiteral("RgTipo_ItemIndex"), tipo) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("FnePathImagemExterna_FileName"), arquivo) &&
           f.WriteInteger(kSecaoConfiguracao, QStringLiteral("PnlCorFundoImagemExterna_Color"), cor) &&
           f.WriteInteger(kSecaoConfiguracao, QStringLiteral("PnlFundoImagemExterna_Color"), cor) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("CBProporcional_Checked"), b(proporcional)) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("CBStrech_Checked"), b(ajustar)) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("CBCenter_Checked"), b(centralizar)) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("Image2_Proportional"), b(proporcional)) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("Image2_Stretch"), b(ajustar)) &&
           f.WriteString(kSecaoConfiguracao, QStringLiteral("Image2_Center"), b(centralizar));
}

// True only when the file was there, had reached the limit and was removed. The limit, in bytes,
// is inclusive: a file of exactly that size goes.
bool ApagaLogGrande(const QString &arquivo, qint64 limite)
{
    try {
        const QFileInfo info(arquivo);
        if (info.exists() && info.size() >= limite)
            return QFile::remove(arquivo);
    } catch (...) {
        // An exception ends as a warning and a false answer, so a log that cannot be cleared does
        // not stop the caller.
        qWarning().noquote() << "Log" << arquivo << "não apagado:" << errorText();
    }
    return false;
}
