// What the NF-e rule catalogues share: the class macros, the factories by class name and the
// catalogue rows that give each class its name, code, field and message per list.
#pragma once

#include <kit/nfe/zovnferules.h>

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

// A rule over the whole note: its body reports through GeraErroRegra.
#define NFE_REGRA(Classe, ...)                                                                                         \
    class TzovNFe##Classe : public TzovNFeRule {                                                                       \
    public:                                                                                                            \
        using TzovNFeRule::TzovNFeRule;                                                                                \
        void execute() override                                                                                        \
        {                                                                                                              \
            TzovNFeRule::execute();                                                                                    \
            __VA_ARGS__                                                                                                \
        }                                                                                                              \
    };

// A rule judged per item: its body returns whether the current item passes.
#define NFE_REGRA_ITEM(Classe, ...)                                                                                    \
    class TzovNFe##Classe : public TzovNFeTemplateItem {                                                               \
    public:                                                                                                            \
        using TzovNFeTemplateItem::TzovNFeTemplateItem;                                                                \
                                                                                                                       \
    protected:                                                                                                         \
        bool ExpressaoDeValidacao() override { __VA_ARGS__ }                                                           \
    };

// A rule over the whole note on a base of the catalogue's own.
#define NFE_REGRA_DE(Classe, Base, ...)                                                                                \
    class TzovNFe##Classe : public Base {                                                                              \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        void execute() override                                                                                        \
        {                                                                                                              \
            TzovNFeRule::execute();                                                                                    \
            __VA_ARGS__                                                                                                \
        }                                                                                                              \
    };

// A per-item rule on a base of the catalogue's own.
#define NFE_REGRA_DE_ITEM(Classe, Base, ...)                                                                           \
    class TzovNFe##Classe : public Base {                                                                              \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        bool ExpressaoDeValidacao() override { __VA_ARGS__ }                                                           \
    };

#define FALHA_SE(...)                                                                                                  \
    if (__VA_ARGS__)                                                                                                   \
        GeraErroRegra();

#define NFE_CLASSE(Classe)                                                                                             \
    {                                                                                                                  \
        QStringLiteral(#Classe), ::nfe::regras::fabrica<TzovNFe##Classe>()                                             \
    }

namespace nfe::regras {

using Fabrica = std::function<std::unique_ptr<TzovNFeRule>(const QString &, const QString &, const QString &,
                                                           const QString &, TVersaoManual)>;

template<class T> Fabrica fabrica()
{
    return [](const QString &n, const QString &f, const QString &c, const QString &m, TVersaoManual v) {
        return std::unique_ptr<TzovNFeRule>(new T(n, f, c, m, v));
    };
}

// The lists a catalogue row belongs to.
enum Listas { L40 = 1, L50 = 2, L50a = 4, LAjuste = 8 };

struct Entrada {
    int listas;
    const char *classe; // without the "TzovNFe" prefix
    const char *nome;
    const char *codigo;
    const char *campo;
    const char *mensagem;
};

// The classes of the note, issuer, recipient and place groups with the adjustments; of the items
// and their taxes; of the totals, transport, billing, export and partition.
const QHash<QString, Fabrica> &classesNota();
const QHash<QString, Fabrica> &classesItens();
const QHash<QString, Fabrica> &classesTotais();
const std::vector<Entrada> &catalogo();

// A list of codes written with blanks between them.
QStringList codigos(const char *aCodigos);
// The states of the 7 % interstate rate: of origin, and of destination.
const QStringList &ufOrigem7();
const QStringList &ufDestino7();

} // namespace nfe::regras
