// What the rule catalogues share: the class macros, the factories by class name and the small
// tests on codes.
#pragma once

#include <kit/nfce/zovnfcerules.h>

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <initializer_list>
#include <memory>

// A plain rule: its body reports through Rejeitar.
#define NFCE_REGRA(Classe, corpo)                                                                               \
    class Classe : public TzovNFCeRule {                                                                        \
    public:                                                                                                     \
        using TzovNFCeRule::TzovNFCeRule;                                                                       \
        void execute() override                                                                                 \
        {                                                                                                       \
            TzovNFCeRule::execute();                                                                            \
            corpo                                                                                               \
        }                                                                                                       \
    };

// An item rule: its body returns whether the current item passes.
#define NFCE_REGRA_ITEM(Classe, corpo)                                                                          \
    class Classe : public TzovNFCeTemplateItem {                                                                \
    public:                                                                                                     \
        using TzovNFCeTemplateItem::TzovNFCeTemplateItem;                                                       \
                                                                                                                \
    protected:                                                                                                  \
        bool ExpressaoDeValidacao() override { corpo }                                                          \
    };

#define REJEITA_SE(condicao)                                                                                    \
    if (condicao)                                                                                               \
        Rejeitar();

#define NFCE_CLASSE(T) {QStringLiteral(#T), ::nfce::regras::fabrica<T>()}

namespace nfce::regras {

using Fabrica = std::function<std::unique_ptr<TzovNFCeRule>(const QString &, const QString &, const QString &, const QString &, TVersaoManual)>;

template <class T>
Fabrica fabrica()
{
    return [](const QString &n, const QString &f, const QString &c, const QString &m, TVersaoManual v) {
        return std::unique_ptr<TzovNFCeRule>(new T(n, f, c, m, v));
    };
}

inline bool entre(int v, int de, int ate) { return v >= de && v <= ate; }

// The whole text is one of the codes; no numeric reading.
inline bool umDe(const QString &v, std::initializer_list<const char *> valores)
{
    for (const char *x : valores) {
        if (v == QLatin1String(x))
            return true;
    }
    return false;
}

// The classes of the item and tax groups, and of the totals, transport, payment and export groups.
const QHash<QString, Fabrica> &classesItens();
const QHash<QString, Fabrica> &classesTotais();

} // namespace nfce::regras
