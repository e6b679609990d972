// No two project libraries define one name. A library's shared object exports what it defines; when
// two of them export one symbol, or both compile a class of one name (its inline copy, its
// container code), every caller in the process gets whichever library the loader found first, and
// the other library runs on a layout it was not compiled for.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace DefinicaoUnica {

// The classes, structs and unions a text defines at namespace scope, by fully qualified name. Not
// those of an anonymous namespace (each translation unit has its own), nor those nested in a class
// or a function, nor template specialisations, forward declarations and elaborated type names.
QStringList tiposDefinidos(const QString &texto)
{
    // Comments, string and character literals and preprocessor lines out first, so nothing inside
    // them reads as code.
    QString codigo;
    // First pass: codigo becomes the text without comments, directives and literal contents, which
    // is all the later passes read. It can end up longer than texto, since an empty literal of two
    // marks becomes three characters.
    codigo.reserve(texto.size());
    const qsizetype n = texto.size();
    bool inicioDeLinha = true; // nothing but blanks since the last line break
    // Each branch moves i itself, by as much as it consumed, so one comment or literal is one turn
    // of the loop.
    for (qsizetype i = 0; i < n;) {
        const QChar c = texto.at(i);
        const QChar d = i + 1 < n ? texto.at(i + 1) : QChar();
        // Tells the R that opens a raw string from the last letter of a longer identifier: in
        // BAR"x" the quote opens an ordinary string.
        const bool antesIdentificador =
            i > 0 && (texto.at(i - 1).isLetterOrNumber() || texto.at(i - 1) == QLatin1Char('_'));
        if (c == QLatin1Char('/') && d == QLatin1Char('/')) {
            // Stops on the line break without consuming it, so the next turn copies it and sets
            // inicioDeLinha. A directive right after a comment line is then still recognised.
            while (i < n && texto.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            const qsizetype fim = texto.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
            codigo += QLatin1Char(' ');
        } else if (inicioDeLinha && c == QLatin1Char('#')) {
            // A backslash takes the next character with it, line break included, so a macro
            // continued over several lines is dropped whole. Otherwise a brace in its second line
            // would unbalance the scopes.
            while (i < n && texto.at(i) != QLatin1Char('\n'))
                i += texto.at(i) == QLatin1Char('\\') && i + 1 < n ? 2 : 1;
        } else if (c == QLatin1Char('R') && d == QLatin1Char('"') && !antesIdentificador) {
            // The delimiter lies between the quote and the parenthesis. For R"x(struct R { )" )x"
            // it is x, so the end looked for is )x" and the earlier )" is passed over as content.
            const qsizetype abre = texto.indexOf(QLatin1Char('('), i + 2);
            const QString fecho = QLatin1Char(')') + texto.mid(i + 2, abre - i - 2) + QLatin1Char('"');
            const qsizetype fim = abre < 0 ? -1 : texto.indexOf(fecho, abre);
            i = fim < 0 ? n : fim + fecho.size();
            codigo += QLatin1String(" @ "); // a literal, one token
            inicioDeLinha = false;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && texto.at(i - 1).isDigit()))) {
            // A quote after a digit is a digit separator (1'000), not a character.
            ++i;
            // The line break also ends the loop, so a lone quote costs at most the rest of its
            // line. An escape moves two characters, which keeps \" from closing the string; i may
            // pass n, and both loops then end.
            while (i < n && texto.at(i) != c && texto.at(i) != QLatin1Char('\n'))
                i += texto.at(i) == QLatin1Char('\\') ? 2 : 1;
            ++i;
            // The scope pass further down recognises extern "C" by this @ token, so the mark has
            // to change in both places at once.
            codigo += QLatin1String(" @ "); // a literal, one token
            inicioDeLinha = false;
        } else {
            codigo += c;
            ++i;
            if (c == QLatin1Char('\n'))
                inicioDeLinha = true;
            else if (!c.isSpace())
                inicioDeLinha = false;
        }
    }

    // Tokens: identifiers, "::" and single marks.
    QStringList t;
    const qsizetype fimCodigo = codigo.size();
    for (qsizetype i = 0; i < fimCodigo;) {
        const QChar c = codigo.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // Underscores and digits continue a name, so TPdvECF or a_1 stays one token and a
            // keyword inside a longer word, as in classe, is not matched.
            qsizetype j = i + 1;
            while (j < fimCodigo && (codigo.at(j).isLetterOrNumber() || codigo.at(j) == QLatin1Char('_')))
                ++j;
            t << codigo.mid(i, j - i);
            i = j;
        } else if (c.isDigit()) {
            // A number is no name; its digits and suffix go together.
            qsizetype j = i + 1;
            // Letters and dots belong to the number: 0x1F and 1.5f are one token each, and no
            // suffix is left behind to pass for an identifier.
            while (j < fimCodigo && (codigo.at(j).isLetterOrNumber() || codigo.at(j) == QLatin1Char('.')))
                ++j;
            t << QStringLiteral("0");
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < fimCodigo && codigo.at(i + 1) == QLatin1Char(':')) {
            // Kept as one token so that a lone ":" can mean the start of a base clause.
            t << QStringLiteral("::");
            i += 2;
        } else {
            // Marks stay single, so [[ arrives as two "[" tokens and >> as two ">". The attribute
            // loop depends on this to count its nesting.
            t << QString(c);
            ++i;
        }
    }
    // Reads the first character without a check: every token stored above has at least one.
    auto identificador = [](const QString &s) { return s.at(0).isLetter() || s.at(0) == QLatin1Char('_'); };

    // Each open brace: the namespace it opens (its name), an anonymous one, one that adds nothing to
    // the names (extern "C"), or any other block.
    enum class Escopo { Nome, Anonimo, Transparente, Bloco };
    struct Aberto {
        Escopo escopo;
        QString nome;
    };
    // The scopes open at the token being read, outermost first. It is empty at file level.
    QList<Aberto> pilha;
    // Takes part of the name only from named namespaces: with a and v1 open, D becomes a::v1::D,
    // while an extern "C" around it adds nothing.
    auto qualificado = [&](const QString &nome) {
        QStringList partes;
        for (const Aberto &a : pilha)
            if (a.escopo == Escopo::Nome)
                partes << a.nome;
        partes << nome;
        return partes.join(QLatin1String("::"));
    };
    // An anonymous namespace or a plain block anywhere in the stack is enough to leave a type out,
    // however many named namespaces lie between. An empty stack is the global namespace and
    // counts.
    auto emNamespace = [&] {
        for (const Aberto &a : pilha)
            if (a.escopo == Escopo::Anonimo || a.escopo == Escopo::Bloco)
                return false;
        return true;
    };

    QStringList tipos;
    // What the next "{" will open. The namespace and extern branches announce it here; with no
    // announcement the brace is a Bloco, which covers class, enum and function bodies alike.
    Escopo proximo = Escopo::Bloco;
    QString proximoNome;
    const qsizetype m = t.size();
    for (qsizetype i = 0; i < m; ++i) {
        const QString &s = t.at(i);
        if (s == QLatin1String("{")) {
            pilha << Aberto{proximo, proximoNome};
            proximo = Escopo::Bloco;
            proximoNome.clear();
        } else if (s == QLatin1String("}")) {
            // A closing brace with no partner is ignored, since branches of a conditional that
            // both stay in the text can leave one over.
            if (!pilha.isEmpty())
                pilha.removeLast();
        } else if (s == QLatin1String(";")) {
            proximo = Escopo::Bloco;
            proximoNome.clear();
        } else if (s == QLatin1String("namespace")) {
            QStringList nomes;
            qsizetype j = i + 1;
            // Runs over the names up to the first other token. Only a "{" there opens a scope: the
            // alias namespace z = a stops at "=" and using namespace x stops at ";", and both
            // leave the state alone.
            while (j < m && (identificador(t.at(j)) || t.at(j) == QLatin1String("::")))
                ++j;
            if (j < m && t.at(j) == QLatin1String("{")) {
                for (qsizetype k = i + 1; k < j; ++k)
                    if (t.at(k) != QLatin1String("::"))
                        nomes << t.at(k);
                // a::b { opens two scopes; the name kept on one entry reads the same.
                proximo = nomes.isEmpty() ? Escopo::Anonimo : Escopo::Nome;
                // namespace a::b { gives the names a and b, joined again as a::b on a single stack
                // entry, which matches the single closing brace.
                proximoNome = nomes.join(QLatin1String("::"));
                // Leaves i just before the brace, so the next turn reaches it and pushes the scope
                // announced here.
                i = j - 1;
            }
        } else if (s == QLatin1String("extern") && i + 2 < m && t.at(i + 1) == QLatin1String("@")
                   && t.at(i + 2) == QLatin1String("{")) {
            // Steps over the literal to land on the brace. Without the transparent scope,
            // everything in an extern "C" block would look like the inside of a function.
            proximo = Escopo::Transparente;
            i += 1;
        } else if ((s == QLatin1String("class") || s == QLatin1String("struct") || s == QLatin1String("union"))
                   && emNamespace() && !(i > 0 && t.at(i - 1) == QLatin1String("enum"))) {
            // j looks ahead while i stays on the keyword. The main loop then reads the class head
            // again and pushes its brace as a Bloco, which is what hides nested types.
            qsizetype j = i + 1;
            // Attributes and alignment first.
            while (j < m && (t.at(j) == QLatin1String("[") || t.at(j) == QLatin1String("alignas"))) {
                // An attribute is nested in its own brackets; alignas carries its argument in
                // parentheses, one token further on.
                const QString abre = t.at(j) == QLatin1String("[") ? QStringLiteral("[") : QStringLiteral("(");
                const QString fecha = abre == QLatin1String("[") ? QStringLiteral("]") : QStringLiteral(")");
                if (abre == QLatin1String("("))
                    ++j;
                // For [[nodiscard]] the level goes 1, 2, 1, 0 and the loop stops on the second
                // "]"; the step after it moves to what follows, here alignas or the name.
                int nivel = 0;
                for (; j < m; ++j) {
                    if (t.at(j) == abre)
                        ++nivel;
                    else if (t.at(j) == fecha && --nivel == 0)
                        break;
                }
                ++j;
            }
            // The name, the last chain of identifiers (an export macro may stand before it).
            QString nome;
            // Decides whether an identifier continues the name or replaces it. In PDV_EXPORT Exp
            // no "::" stands between, so Exp replaces the macro; in Fora::Dentro the separator
            // makes the second part join the first.
            bool depoisDeSeparador = true;
            for (; j < m; ++j) {
                const QString &u = t.at(j);
                if (u == QLatin1String("::")) {
                    nome += u;
                    depoisDeSeparador = true;
                } else if (identificador(u) && u != QLatin1String("final")) {
                    nome = depoisDeSeparador ? nome + u : u;
                    depoisDeSeparador = false;
                } else {
                    break;
                }
            }
            // The loop above stops at final so that it is not taken for the name; it is stepped
            // over here to reach the base clause or the brace.
            if (j < m && t.at(j) == QLatin1String("final"))
                ++j;
            // An unnamed struct has nothing to compare, and a text that ends here has no body.
            if (nome.isEmpty() || j >= m)
                continue;
            if (t.at(j) == QLatin1String(":")) {
                // Skips the bases, template arguments included, up to the body. A ";" first means
                // there is no body.
                while (j < m && t.at(j) != QLatin1String("{") && t.at(j) != QLatin1String(";"))
                    ++j;
            }
            // Only a brace right after the head is a definition. template <class T> stops at ">",
            // struct tm *agora() at "*", struct M<int> at "<", and none is listed. The class's own
            // brace is not on the stack yet, so qualificado sees just the scopes around it.
            if (j < m && t.at(j) == QLatin1String("{"))
                tipos << qualificado(nome);
        }
    }
    // In text order and with repeats kept; duplicados does the merging.
    return tipos;
}

// A name defined in more than one file of the libraries, with where: "Nome: a.h (pdv_x), b.h (pdv_y)".
// One header that two libraries compile (a folder with two libraries) is one definition.
QStringList duplicados(const QMap<QString, QStringList> &tiposPorArquivo,
                       const QHash<QString, QStringList> &bibliotecasPorArquivo)
{
    QMap<QString, QStringList> onde;
    // Turns file to types into type to files. A type listed twice in one file, for example under
    // both branches of a conditional, counts as one place.
    for (auto it = tiposPorArquivo.cbegin(); it != tiposPorArquivo.cend(); ++it)
        for (const QString &tipo : it.value())
            if (!onde[tipo].contains(it.key()))
                onde[tipo] << it.key();
    QStringList achados;
    // Both maps are sorted, so names and the files under them come out in the same order on every
    // run. What counts is files: two files of a single library are reported as well.
    for (auto it = onde.cbegin(); it != onde.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList lugares;
        for (const QString &arquivo : it.value())
            lugares << QStringLiteral("%1 (%2)").arg(arquivo,
                                                     bibliotecasPorArquivo.value(arquivo).join(QLatin1Char(' ')));
        achados << it.key() + QLatin1String(": ") + lugares.join(QLatin1String(", "));
    }
    return achados;
}

// Strong symbols (code, data, read-only data) that more than one library exports, from each
// library's `nm -D --defined-only --format=posix` listing: "symbol: pdv_x pdv_y". Weak and unique
// symbols (inline functions, template code, their statics) are the same everywhere by rule.
QStringList simbolosRepetidos(const QMap<QString, QString> &listagemPorBiblioteca)
{
    // Names the linker itself puts into shared objects. They would otherwise repeat in library
    // after library and hide real findings.
    static const QSet<QString> doLigador{QStringLiteral("_init"), QStringLiteral("_fini"), QStringLiteral("_edata"),
                                         QStringLiteral("_end"), QStringLiteral("__bss_start")};
    QMap<QString, QStringList> onde;
    for (auto it = listagemPorBiblioteca.cbegin(); it != listagemPorBiblioteca.cend(); ++it) {
        for (const QString &linha : it.value().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The format puts the name first and the type letter second, as in "_Z1fv T 10 4". A
            // line with fewer fields carries no symbol.
            const QStringList campos = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (campos.size() < 2 || doLigador.contains(campos.at(0)))
                continue;
            const QString tipo = campos.at(1);
            // Capital letters mark global symbols. W, V and u are left out because weak and unique
            // definitions may repeat. The length test is needed because contains looks for a
            // substring, and BD would match too.
            if (tipo.size() == 1 && QStringLiteral("BDGRST").contains(tipo))
                onde[campos.at(0)] << it.key();
        }
    }
    QStringList achados;
    for (auto it = onde.cbegin(); it != onde.cend(); ++it)
        if (it.value().size() > 1)
            achados << it.key() + QLatin1String(": ") + it.value().join(QLatin1Char(' '));
    return achados;
}

// One library of the listing that initTestCase reads. pasta and fontes are relative to m_raiz and
// pasta has no closing slash, since pastaDe adds it; arquivo is used as given.
struct Biblioteca {
    QString nome;
    QString pasta;
    QString arquivo; // the built shared object; empty for a static one
    QStringList fontes;
};

} // namespace DefinicaoUnica

// The tests with a _data partner try the three readers on small texts with known answers;
// simbolosUnicos and tiposUnicos then apply them to the real libraries. Those two depend on the
// paths and library list that initTestCase loads.
class TstDefinicaoUnica : public QObject {
    Q_OBJECT

    QString m_raiz;
    QList<DefinicaoUnica::Biblioteca> m_bibliotecas;

    // The library folder a file of the checkout belongs to: the longest that holds it.
    QString pastaDe(const QString &arquivo) const
    {
        // The longest match gives a library in a subfolder its own files instead of its parent's.
        // The slash in the comparison keeps core from claiming corex/a.h. A file under no library
        // folder yields an empty text.
        QString melhor;
        for (const DefinicaoUnica::Biblioteca &b : m_bibliotecas)
            if (arquivo.startsWith(b.pasta + QLatin1Char('/')) && b.pasta.size() > melhor.size())
                melhor = b.pasta;
        return melhor;
    }

    // What a library compiles: its sources, the headers beside them and what those include of its
    // own folder.
    QStringList arquivosDe(const DefinicaoUnica::Biblioteca &b) const
    {
        // Work list of a breadth-first walk: sources and their headers go in first, and each file
        // read adds what it includes.
        QStringList fila;
        for (const QString &f : b.fontes) {
            fila << f;
            // Same name, other suffix: sale/c.cpp brings in sale/c.h if it exists, even when no
            // source includes it.
            const QString cabecalho = f.left(f.lastIndexOf(QLatin1Char('.'))) + QLatin1String(".h");
            if (QFileInfo::exists(m_raiz + QLatin1Char('/') + cabecalho))
                fila << cabecalho;
        }
        static const QRegularExpression inclusao(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
                                                 QRegularExpression::MultilineOption);
        QStringList vistos;
        QSet<QString> jaVistos;
        while (!fila.isEmpty()) {
            const QString arquivo = fila.takeFirst();
            // Headers may include each other in a circle; this test is what ends the walk.
            if (jaVistos.contains(arquivo))
                continue;
            jaVistos.insert(arquivo);
            vistos << arquivo;
            QFile f(m_raiz + QLatin1Char('/') + arquivo);
            // An unreadable file stays in the result with nothing followed from it, so tiposUnicos
            // fails with its name instead of passing over it.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            const QString pasta = QFileInfo(arquivo).path();
            for (auto it = inclusao.globalMatch(texto); it.hasNext();) {
                const auto achado = it.next();
                QString alvo = achado.captured(2);
                // A quoted include is tried beside the including file first, and cleanPath folds
                // any ../ so that one file has one spelling. Everything else is taken as a path
                // from the root.
                if (achado.captured(1) == QLatin1String("\"")
                    && QFileInfo::exists(m_raiz + QLatin1Char('/') + pasta + QLatin1Char('/') + alvo))
                    alvo = QDir::cleanPath(pasta + QLatin1Char('/') + alvo);
                // Headers of other libraries are left to them. A header in the folder of a nested
                // library also stays out, because pastaDe returns that deeper folder.
                if (pastaDe(alvo) == b.pasta && QFileInfo::exists(m_raiz + QLatin1Char('/') + alvo))
                    fila << alvo;
            }
        }
        return vistos;
    }

private slots:
    void initTestCase()
    {
        const QString caminho = qEnvironmentVariable("PDV_DEFINICOES");
        QFile listagem(caminho);
        QVERIFY2(listagem.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(caminho));
        for (const QString &linha :
             QString::fromUtf8(listagem.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Lines are "root path", "library name folder file" and "source x path". The last
            // field is joined again because paths may hold blanks; a library line that ends after
            // the folder gives an empty arquivo. A source goes to the library line before it.
            const QStringList c = linha.split(QLatin1Char(' '));
            if (c.at(0) == QLatin1String("root"))
                m_raiz = c.mid(1).join(QLatin1Char(' '));
            else if (c.at(0) == QLatin1String("library"))
                m_bibliotecas << DefinicaoUnica::Biblioteca{c.at(1), c.at(2), c.mid(3).join(QLatin1Char(' ')), {}};
            else if (c.at(0) == QLatin1String("source") && !m_bibliotecas.isEmpty())
                m_bibliotecas.last().fontes << c.mid(2).join(QLatin1Char(' '));
        }
        QVERIFY(!m_raiz.isEmpty());
        // A lower bound, so that a truncated listing fails here rather than letting the later
        // checks pass with almost nothing to compare.
        QVERIFY(m_bibliotecas.size() > 5);
    }

    void tiposLidos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("tipos");
        QTest::newRow("base, final e aninhada")
            << QStringLiteral("namespace A { class B final : public QObject, Q<int> "
                              "{ struct Interna {}; }; }")
            << QStringList{QStringLiteral("A::B")};
        // L is in an anonymous namespace, struct T is a parameter type and Local sits in a
        // function body, so G alone remains.
        QTest::newRow("espaço anônimo e corpo de função") << QStringLiteral(
            "namespace { struct L {}; } struct G { int x; };\nvoid f(struct T *t) { struct Local {}; }")
                                                          << QStringList{QStringLiteral("G")};
        QTest::newRow("enum class, parâmetro e especialização de modelo")
            << QStringLiteral("enum class E { a }; enum struct F { b };\ntemplate <class T, typename U = int> struct M "
                              "{};\ntemplate <> struct M<int> {};")
            << QStringList{QStringLiteral("M")};
        QTest::newRow("declarações sem corpo")
            << QStringLiteral("class F; struct S *p; friend class X; struct tm *agora();") << QStringList{};
        // Each decoy leaves a brace open. If one got through, Real would appear to lie inside a
        // block and vanish from the result.
        QTest::newRow("comentários, textos e diretivas") << QStringLiteral(
            "// struct C {}\n/* struct D {} */ const char *t = \"struct E {\";\n#define X struct F { \\\n"
            " struct G {\nconst char *r = R\"x(struct R { )\" )x\"; char c = '{';\nstruct Real {};")
                                                         << QStringList{QStringLiteral("Real")};
        QTest::newRow("extern C, macro de exportação e atributo")
            << QStringLiteral("extern \"C\" { struct Cs { int a; }; }\nclass PDV_EXPORT Exp {};\nstruct [[nodiscard]] "
                              "alignas(8) At {};")
            << QStringList{QStringLiteral("Cs"), QStringLiteral("Exp"), QStringLiteral("At")};
        QTest::newRow("namespaces aninhados e fora da classe")
            << QStringLiteral("namespace a::b { struct C {}; }\nnamespace a { inline namespace v1 { struct D {}; } "
                              "namespace z = a; }\nstruct Fora::Dentro {};")
            << QStringList{QStringLiteral("a::b::C"), QStringLiteral("a::v1::D"), QStringLiteral("Fora::Dentro")};
    }

    void tiposLidos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, tipos);
        // Compares the order too, which is the order of definition in the text.
        QCOMPARE(DefinicaoUnica::tiposDefinidos(texto), tipos);
    }

    void duplicadosAchados_data()
    {
        QTest::addColumn<QStringList>("arquivos"); // "file:library:Type,Type"
        QTest::addColumn<QStringList>("achados");
        QTest::newRow("um nome em duas bibliotecas")
            << QStringList{QStringLiteral("core/a.h:pdv_core:TextPage,Outro"),
                           QStringLiteral("schema/b.h:pdv_schema:TextPage")}
            << QStringList{QStringLiteral("TextPage: core/a.h (pdv_core), schema/b.h (pdv_schema)")};
        // One file compiled by two libraries is a single place and must not be reported.
        QTest::newRow("um cabeçalho de duas bibliotecas da pasta")
            << QStringList{QStringLiteral("sale/c.h:pdv_sale pdv_sale_som:Campos")} << QStringList{};
        QTest::newRow("nomes iguais em namespaces diferentes")
            << QStringList{QStringLiteral("core/a.h:pdv_core:a::T"), QStringLiteral("sat/b.h:pdv_sat:b::T")}
            << QStringList{};
    }

    void duplicadosAchados()
    {
        QFETCH(QStringList, arquivos);
        QFETCH(QStringList, achados);
        QMap<QString, QStringList> tipos;
        QHash<QString, QStringList> bibliotecas;
        for (const QString &a : arquivos) {
            const QStringList c = a.split(QLatin1Char(':'));
            tipos[c.at(0)] = c.at(2).split(QLatin1Char(','));
            bibliotecas[c.at(0)] = c.at(1).split(QLatin1Char(' '));
        }
        QCOMPARE(DefinicaoUnica::duplicados(tipos, bibliotecas), achados);
    }

    void simbolosAchados_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QStringList>("achados");
        // g is initialised data in one library and zeroed data in the other; the letters differ
        // but both are strong, so it is a clash. _init is in both and stays out.
        QTest::newRow("função e dado em duas")
            << QStringLiteral("_Z1fv T 10 4\ng D 20 8\n_init T 0 0")
            << QStringLiteral("_Z1fv T 30 4\ng B 40 8\n_init T 0 0")
            << QStringList{QStringLiteral("_Z1fv: pdv_x pdv_y"), QStringLiteral("g: pdv_x pdv_y")};
        QTest::newRow("fracos e únicos") << QStringLiteral("_ZN1TC1Ev W 10 4\n_ZZ1hvE1s u 20 4\n_ZTV1T V 30 8")
                                         << QStringLiteral("_ZN1TC1Ev W 50 4\n_ZZ1hvE1s u 60 4\n_ZTV1T V 70 8")
                                         << QStringList{};
    }

    void simbolosAchados()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QStringList, achados);
        QCOMPARE(DefinicaoUnica::simbolosRepetidos({{QStringLiteral("pdv_x"), x}, {QStringLiteral("pdv_y"), y}}),
                 achados);
    }

    // Every project library's exported strong symbols are its own.
    void simbolosUnicos()
    {
        QString nm = qEnvironmentVariable("PDV_NM");
        if (nm.isEmpty())
            nm = QStringLiteral("nm");
        QMap<QString, QString> listagens;
        for (const DefinicaoUnica::Biblioteca &b : std::as_const(m_bibliotecas)) {
            // A static library has no dynamic symbol table to list.
            if (b.arquivo.isEmpty())
                continue;
            QVERIFY2(QFileInfo::exists(b.arquivo), qPrintable(b.arquivo + QLatin1String(" not built")));
            QProcess p;
            p.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("--format=posix"),
                         b.arquivo});
            // A program that fails to start also ends here, because waitForFinished then returns
            // false; the message carries whatever it wrote to its error output.
            QVERIFY2(p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(nm + QLatin1Char(' ') + b.arquivo + QLatin1String(": ")
                                + QString::fromLocal8Bit(p.readAllStandardError())));
            listagens[b.nome] = QString::fromLatin1(p.readAllStandardOutput());
        }
        QVERIFY(listagens.size() > 5);
        const QStringList achados = DefinicaoUnica::simbolosRepetidos(listagens);
        QVERIFY2(achados.isEmpty(),
                 qPrintable(QLatin1String("exported by two libraries:\n") + achados.join(QLatin1Char('\n'))));
    }

    // No class, struct or union of one fully qualified name is defined in files of two libraries.
    void tiposUnicos()
    {
        QMap<QString, QStringList> tipos;
        QHash<QString, QStringList> bibliotecas;
        for (const DefinicaoUnica::Biblioteca &b : std::as_const(m_bibliotecas)) {
            for (const QString &arquivo : arquivosDe(b)) {
                // Recorded before the test for a file already read, so a header shared by two
                // libraries gets both names yet is parsed once.
                bibliotecas[arquivo] << b.nome;
                if (tipos.contains(arquivo))
                    continue;
                QFile f(m_raiz + QLatin1Char('/') + arquivo);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
                tipos[arquivo] = DefinicaoUnica::tiposDefinidos(QString::fromUtf8(f.readAll()));
            }
        }
        // Guards against an empty success: if the walk found few files, finding no duplicates
        // would prove nothing.
        QVERIFY(tipos.size() > 100);
        const QStringList achados = DefinicaoUnica::duplicados(tipos, bibliotecas);
        QVERIFY2(achados.isEmpty(), qPrintable(QLatin1String("defined twice:\n") + achados.join(QLatin1Char('\n'))));
    }
};

// The .moc include below belongs to a Q_OBJECT class defined in a .cpp: its generated meta-object
// code needs the full class in view.
PDV_TEST_GUILESS_MAIN(TstDefinicaoUnica)
#include "tst_definicaounica.moc"
