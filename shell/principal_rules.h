// Rules of the main frame without widgets: the menu tree and who sees which item, the
// fiscal items by printer state, the frame's caption, the refusals of "Vendas", the item
// list behind tiles and search, the tile table MENU and the start-up log clean-up.
#pragma once

#include <core/dm_rules.h>
#include <framework/principaldavenda.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

class FbDatabase;
class TClientDataSet;
class TSistema;

// One menu item: component name, caption, design tag, the screen class it opens (empty when
// its action is not a screen) and its sub-items; visible and enabled are its run-time state.
struct ItemMenu {
    QString nome;
    QString caption;
    int tag = 0;
    QString tela;
    std::vector<ItemMenu> filhos;
    bool visivel = true;
    bool habilitado = true;

    bool separador() const { return caption == QLatin1String("-"); }
};

using ListaMenu = std::vector<ItemMenu>;

// The three menus of the frame as built at design time.
ListaMenu MenPrincipalPadrao();
ListaMenu PmnFiscalPadrao();
ListaMenu PmnFiscalNfcePadrao();

// The item of that name at any depth, else null.
ItemMenu *achaItem(ListaMenu &lista, const QString &nome);
const ItemMenu *achaItem(const ListaMenu &lista, const QString &nome);
// A caption without the hotkey marker.
QString semAtalho(const QString &caption);

// What the menus depend on besides the settings row.
struct ContextoMenu {
    int tipoPDV = 0;          // CbTipoPDV_ItemIndex: 0 ordinary till, 1 "Exclusivo DAV"
    int tipoImpressoraCheque = 0;
    UsuarioAtual usuario;
};

// One row of the frame's item list CDSMenu.
struct LinhaMenu {
    QString ATIVO = QStringLiteral("N");
    QString MENU;
    QString NAME;
    int COR = 0;
    int ICON = 0;
    QString LARGE = QStringLiteral("N");
    int GRUPO = 0;
    int INDICE = 0;
    QString DESCRICAO;
};

// The revision text of this build, shown in the caption.
inline constexpr const char *kRevisaoPrograma = "65215";

// PrincipalRules: what TFrmPrincipalPAF decides, on the data module's settings row (read at
// every call, so a reloaded row counts at once). Never opens a box; answers the texts.
class PrincipalRules {
public:
    // (item name, tag) -> allowed: DmRules::VerificaPermissao for the current user.
    using Permissao = std::function<bool(const QString &nome, int tag)>;

    explicit PrincipalRules(const TClientDataSet &propriedade);

    // Visibility of every item of both menus. An "Exclusivo DAV" station keeps its short list
    // and still asks the rights check for each item kept.
    void MontaMenu(ListaMenu &principal, ListaMenu &fiscal, const ContextoMenu &contexto,
                   const Permissao &permissao) const;
    QString Caption(const ContextoMenu &contexto, const QString &versaoMascarada) const;
    // Item name -> enabled for the printer state; nothing in the electronic-note mode.
    std::optional<QHash<QString, bool>> HabilitaBotao(const QString &estado, bool caixaAberto) const;

    // The refusal of "Vendas" and "Emissão" before any printer access; empty when none.
    QString RecusaTabelaPreco() const;
    // The refusal of the manual cash entries by the settings; empty when none.
    QString RecusaLancamentoManual() const;

    // ViduRID_PAF_ECF.ini of the system's data folder.
    static QString estacaoIni(const TSistema &sistema);
    // CbTipoPDV_ItemIndex of the station file (0 when missing).
    static int TipoPDV(const QString &iniEstacao);

private:
    const TClientDataSet &m_propriedade;
};

namespace MenuBotoes {
// CDSMenu from the visible items: second-level items, or the third-level items under them.
std::vector<LinhaMenu> MontaLista(const ListaMenu &principal);
// Overlays the rows of table MENU (matched by name, case ignored).
void AplicaTabela(std::vector<LinhaMenu> &linhas, FbDatabase &db);
// Saves group and position of the active rows in one transaction; database errors reach
// the caller after the rollback.
void GravaPosicoes(const std::vector<LinhaMenu> &linhas, FbDatabase &db);
// The tile editor's save of one row: update by name, or insert with the next free code.
void GravaLinha(const LinhaMenu &linha, FbDatabase &db);
// Rows whose path contains the text (case ignored); fewer than 3 characters: every row.
std::vector<int> Busca(const std::vector<LinhaMenu> &linhas, const QString &texto);
// The export lines "8|path|name" of every visible item, CR LF ended.
QByteArray Exportacao(const ListaMenu &principal);
} // namespace MenuBotoes

// The user's background choice, ConfiguracaoSistema.ini section "ConfiguracaoSistema".
struct ConfiguracaoFundo {
    int tipo = 0;        // RgTipo_ItemIndex: 0 light, 1 the user's picture, 2 dark
    QString arquivo;     // FnePathImagemExterna_FileName
    int cor = 0;         // PnlFundoImagemExterna_Color (Windows colour value)
    bool proporcional = false;
    bool ajustar = false;
    bool centralizar = false;

    static ConfiguracaoFundo le(const QString &ini);
    bool grava(const QString &ini) const;
};

// Deletes the file when it holds limite bytes or more; errors are ignored. True when deleted.
bool ApagaLogGrande(const QString &arquivo, qint64 limite = 5000000);
