#include "retaguarda.h"
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/tributos/ibpt.h>
#include <sat/cfesat.h>
#include <shell/carregapropriedades.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <optional>

namespace {

// A column as the catalogue describes it: the engine's type code and scale.
struct ColunaCatalogo {
    int tipo = 0;
    int escala = 0;
};

// The engine's type codes (RDB$FIELD_TYPE).
constexpr int kSmallint = 7, kInteger = 8, kBigint = 16, kFloat = 10, kDouble = 27, kDate = 12, kTime = 13,
              kTimestamp = 35;

QString textoRetaguarda(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QHash<QString, ColunaCatalogo> colunasDaTabela(FbTransaction &tr, const QString &tabela)
{
    QHash<QString, ColunaCatalogo> colunas;
    FbStatement st(tr, QStringLiteral("select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SCALE "
                                      "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                      "where rf.RDB$RELATION_NAME = ?"));
    st.setParam(0, tabela);
    st.execute();
    while (st.next())
        colunas.insert(textoRetaguarda(st.value(0)), {st.value(1).toInt(), st.value(2).toInt()});
    return colunas;
}

QStringList chavePrimaria(FbTransaction &tr, const QString &tabela)
{
    QStringList chave;
    FbStatement st(tr, QStringLiteral("select s.RDB$FIELD_NAME from RDB$RELATION_CONSTRAINTS c "
                                      "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                      "where c.RDB$RELATION_NAME = ? and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                      "order by s.RDB$FIELD_POSITION"));
    st.setParam(0, tabela);
    st.execute();
    while (st.next())
        chave << textoRetaguarda(st.value(0));
    return chave;
}

QDate leData(const QString &texto)
{
    for (const char *formato : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(texto, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

// The text of a CSV cell as the value its column takes; nullopt when it cannot be read.
std::optional<QVariant> valorDaColuna(const ColunaCatalogo &c, const QString &texto)
{
    if (texto.isEmpty())
        return QVariant();
    bool ok = false;
    switch (c.tipo) {
    case kSmallint:
    case kInteger:
    case kBigint:
        if (c.escala < 0) {
            const Currency v = Currency::fromString(texto, &ok);
            return ok ? std::optional<QVariant>(QVariant::fromValue(v)) : std::nullopt;
        } else {
            const qint64 v = texto.toLongLong(&ok);
            return ok ? std::optional<QVariant>(v) : std::nullopt;
        }
    case kFloat:
    case kDouble: {
        const Currency v = Currency::fromString(texto, &ok);
        return ok ? std::optional<QVariant>(v.toDouble()) : std::nullopt;
    }
    case kDate: {
        const QDate d = leData(texto);
        return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
    }
    case kTime: {
        const QTime t = QTime::fromString(texto, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? std::optional<QVariant>(t) : std::nullopt;
    }
    case kTimestamp: {
        QDateTime dh = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dh.isValid() && leData(texto).isValid())
            dh = QDateTime(leData(texto), QTime(0, 0));
        return dh.isValid() ? std::optional<QVariant>(dh) : std::nullopt;
    }
    default:
        return QVariant(texto);
    }
}

// One CSV line split at ';', with double quotes around a cell that holds one.
QStringList celulas(const QString &linha)
{
    QStringList r;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar ch = linha.at(i);
        if (aspas) {
            if (ch == QLatin1Char('"') && i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                atual += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                aspas = false;
            } else {
                atual += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            aspas = true;
        } else if (ch == QLatin1Char(';')) {
            r << atual.trimmed();
            atual.clear();
        } else {
            atual += ch;
        }
    }
    r << atual.trimmed();
    return r;
}

QString nomeCaixa(const QDate &data, int periodo)
{
    return data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" período ") + QString::number(periodo);
}

QString linhaTexto(int n) { return QStringLiteral("Linha %1: ").arg(n); }

} // namespace

RetaguardaEmulator::RetaguardaEmulator(FbDatabase &db) : m_db(db) {}

QStringList RetaguardaEmulator::TabelasCarga()
{
    // What the head office sends a station: the states and places, the branch and its staff, products, price
    // lists with their conditions, payment methods and their fiscal payment codes, the card
    // contracts the shop signed with their administrators and brands (and the POS terminals of
    // each), the commercial operations its notes are issued under with their CFOP, the company
    // customers it bills, and the issuer's fiscal-document records; the cashback programme with its
    // campaigns, and the accounts that take PIX under the provider's contract.
    return {QStringLiteral("ESTADO"),
            QStringLiteral("MUNICIPIO"),
            QStringLiteral("FILIAL"),
            QStringLiteral("FUNCIONARIO"),
            QStringLiteral("GRADE"),
            QStringLiteral("PRODUTO"),
            QStringLiteral("CODIGOBARRAS"),
            QStringLiteral("PAUTA"),
            QStringLiteral("PAUTAPRODUTO"),
            QStringLiteral("CONDICAOPAGTO"),
            QStringLiteral("PAUTACONDICAO"),
            QStringLiteral("FORMAPAGTO"),
            QStringLiteral("FORMAPAGTONF"),
            QStringLiteral("ADMINISTRADORACARTAO"),
            QStringLiteral("BANDEIRACARTAO"),
            QStringLiteral("CONTRATOCARTAO"),
            QStringLiteral("CONTRATOCARTAOPOS"),
            QStringLiteral("NCM"),
            QStringLiteral("CFOP"),
            QStringLiteral("OPERACAOCOMERCIAL"),
            QStringLiteral("CLIENTE"),
            QStringLiteral("DOCUMENTOFISCAL"),
            QStringLiteral("CASHBACK"),
            QStringLiteral("CASHBACKTIPO"),
            QStringLiteral("CASHBACKTIPOITENS"),
            QStringLiteral("CONTA"),
            QStringLiteral("CONTRATOZOV"),
            QStringLiteral("CONTRATOZOVCONTAS")};
}

Result<QString> RetaguardaEmulator::AbreCaixa(const QDate &data, int periodo, int funcionario, const Currency &valor)
{
    if (!data.isValid())
        return Failure(QStringLiteral("Data do caixa inválida!"));
    if (periodo < 0 || periodo > 4)
        return Failure(QStringLiteral("Período do caixa deve ser de 1 a 4!"));
    if (valor < Currency())
        return Failure(QStringLiteral("Valor de abertura não pode ser negativo!"));
    TransactionGuard g(m_db);
    FbTransaction &tr = g.transaction();
    {
        FbStatement st(tr, QStringLiteral("select CXA_DTA, CXA_PER from CAIXA where CXA_DHF is null"));
        st.execute();
        if (st.next())
            return Failure(QStringLiteral("Existe um Caixa em Aberto! Favor Verificar!\r")
                           + nomeCaixa(st.value(0).toDate(), st.value(1).toInt()));
    }
    {
        FbStatement st(tr, QStringLiteral("select FUN_COD from FUNCIONARIO where FUN_COD = ?"));
        st.setParam(0, funcionario);
        st.execute();
        if (!st.next())
            return Failure(QStringLiteral("Funcionário %1 não cadastrado!").arg(funcionario));
    }
    if (periodo == 0) {
        FbStatement st(tr, QStringLiteral("select max(CXA_PER) from CAIXA where CXA_DTA = ?"));
        st.setParam(0, data);
        st.execute();
        periodo = st.next() && !st.isNull(0) ? st.value(0).toInt() + 1 : 1;
        if (periodo > 4)
            return Failure(QStringLiteral("Os quatro períodos do dia %1 já foram usados!")
                               .arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
    } else {
        FbStatement st(tr, QStringLiteral("select 1 from CAIXA where CXA_DTA = ? and CXA_PER = ?"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.execute();
        if (st.next())
            return Failure(QStringLiteral("O caixa %1 já existe!").arg(nomeCaixa(data, periodo)));
    }
    const QDateTime agora = Relogio::agora();
    {
        FbStatement st(tr, QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) "
                                          "values (?, ?, ?, ?, 1)"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.setParam(2, funcionario);
        st.setParam(3, agora);
        st.execute();
    }
    {
        // The opening row carries the cash the till starts with; the database adds nothing of it
        // to the till's totals.
        const qint64 codigo = tr.generatorValue(QStringLiteral("GEN_MCX_COD"));
        FbStatement st(tr, QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, "
                                          "MCX_VLR, MCX_DIN, MCX_HIS, MCX_FUN) values (?, ?, ?, ?, 1, ?, ?, ?, ?)"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.setParam(2, codigo);
        st.setParam(3, agora);
        st.setParam(4, QVariant::fromValue(valor));
        st.setParam(5, QVariant::fromValue(valor));
        st.setParam(6, QStringLiteral("ABERTURA DO CAIXA"));
        st.setParam(7, funcionario);
        st.execute();
    }
    g.commit();
    return nomeCaixa(data, periodo);
}

Result<QString> RetaguardaEmulator::FechaCaixa()
{
    TransactionGuard g(m_db);
    FbTransaction &tr = g.transaction();
    QDate data;
    int periodo = 0;
    {
        FbStatement st(tr, QStringLiteral("select CXA_DTA, CXA_PER from CAIXA where CXA_DHF is null"));
        st.execute();
        if (!st.next())
            return Failure(QStringLiteral("Não existe caixa aberto!"));
        data = st.value(0).toDate();
        periodo = st.value(1).toInt();
    }
    {
        FbStatement st(tr, QStringLiteral("update CAIXA set CXA_DHF = ?, CXA_STS = 2 where CXA_DTA = ? and CXA_PER = ?"));
        st.setParam(0, Relogio::agora());
        st.setParam(1, data);
        st.setParam(2, periodo);
        st.execute();
    }
    g.commit();
    return nomeCaixa(data, periodo);
}

Result<int> RetaguardaEmulator::GravaPropriedades(const QString &texto)
{
    TClientDataSet campos;
    TPropriedades::DefineCampos(campos);
    struct Valor {
        QString nome;
        ColunaPropriedade coluna;
        QVariant valor;
    };
    QList<Valor> valores;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            return Failure(linhaTexto(i + 1) + QStringLiteral("esperado NOME=VALOR!"));
        const QString nome = linha.left(igual).trimmed().toUpper();
        const QString valor = linha.mid(igual + 1).trimmed();
        const TField *campo = campos.FindField(nome);
        if (!campo || !nome.startsWith(QLatin1String("PRS_")))
            return Failure(linhaTexto(i + 1) + QStringLiteral("\"%1\" não é uma propriedade do sistema!").arg(nome));
        bool ok = true;
        Valor v{nome, ColunaPropriedade::Texto, QVariant()};
        switch (campo->DataType()) {
        case ftInteger:
        case ftLargeint:
            v.coluna = ColunaPropriedade::Inteiro;
            v.valor = valor.toLongLong(&ok);
            break;
        case ftCurrency:
        case ftFloat:
            v.coluna = ColunaPropriedade::Numero;
            v.valor = QVariant::fromValue(Currency::fromString(valor, &ok));
            break;
        case ftDate:
        case ftDateTime:
            v.coluna = ColunaPropriedade::Data;
            v.valor = leData(valor);
            ok = v.valor.toDate().isValid();
            break;
        case ftString:
            if (campo->Size() > 0 && valor.size() > campo->Size()) {
                ok = false;
                break;
            }
            // Flags and mode letters read back from PRP_CHA, longer texts (the manager's
            // passwords among them, as the program's own screen stores them) from PRP_STR.
            v.coluna = campo->Size() <= 4 ? ColunaPropriedade::Caracter : ColunaPropriedade::Texto;
            v.valor = valor;
            break;
        default:
            v.valor = valor;
            break;
        }
        if (!ok)
            return Failure(linhaTexto(i + 1) + QStringLiteral("valor \"%1\" inválido para %2!").arg(valor, nome));
        valores << v;
    }
    TransactionGuard g(m_db);
    for (const Valor &v : std::as_const(valores))
        TPropriedades::Grava(g.transaction(), v.nome, v.coluna, v.valor);
    g.commit();
    return int(valores.size());
}

Result<int> RetaguardaEmulator::Carrega(const QString &tabelaPedida, const QString &csv)
{
    const QString tabela = tabelaPedida.trimmed().toUpper();
    if (!TabelasCarga().contains(tabela))
        return Failure(QStringLiteral("Tabela \"%1\" não é carregada pela retaguarda!").arg(tabela));
    QStringList linhas = csv.split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!linhas.isEmpty() && linhas.first().trimmed().isEmpty())
        linhas.removeFirst();
    if (linhas.isEmpty())
        return Failure(QStringLiteral("Arquivo sem a linha de colunas!"));
    TransactionGuard g(m_db);
    FbTransaction &tr = g.transaction();
    const QHash<QString, ColunaCatalogo> catalogo = colunasDaTabela(tr, tabela);
    if (catalogo.isEmpty())
        return Failure(QStringLiteral("Tabela \"%1\" não existe na base!").arg(tabela));
    QStringList colunas = celulas(linhas.first());
    for (QString &c : colunas) {
        c = c.toUpper();
        if (!catalogo.contains(c))
            return Failure(QStringLiteral("\"%1\" não é uma coluna de %2!").arg(c, tabela));
    }
    if (QSet<QString>(colunas.begin(), colunas.end()).size() != colunas.size())
        return Failure(QStringLiteral("Coluna repetida na linha de colunas!"));
    QStringList chave = chavePrimaria(tr, tabela);
    // The published NCM table carries no key of its own: its code is one all the same.
    if (chave.isEmpty() && tabela == QLatin1String("NCM"))
        chave << QStringLiteral("NCM_COD");
    for (const QString &k : chave)
        if (!colunas.contains(k))
            return Failure(QStringLiteral("Falta a coluna %1, chave de %2!").arg(k, tabela));

    // Every identifier here came from the catalogue; values are parameters.
    const auto quote = [](const QString &n) { return QLatin1Char('"') + n + QLatin1Char('"'); };
    QStringList nomes, marcas;
    for (const QString &c : std::as_const(colunas)) {
        nomes << quote(c);
        marcas << QStringLiteral("?");
    }
    QString sql = QStringLiteral("%1 into %2 (%3) values (%4)")
                      .arg(chave.isEmpty() ? QStringLiteral("insert") : QStringLiteral("update or insert"), quote(tabela),
                           nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    if (!chave.isEmpty()) {
        QStringList k;
        for (const QString &c : chave)
            k << quote(c);
        sql += QStringLiteral(" matching (%1)").arg(k.join(QStringLiteral(", ")));
    }
    int gravadas = 0;
    QVariantList carregados; // PRO_COD of the product rows
    const int colunaCodigo = int(colunas.indexOf(QStringLiteral("PRO_COD")));
    for (int i = 1; i < linhas.size(); ++i) {
        if (linhas.at(i).trimmed().isEmpty())
            continue;
        const QStringList valores = celulas(linhas.at(i));
        if (valores.size() != colunas.size())
            return Failure(linhaTexto(i + 1) + QStringLiteral("%1 valores para %2 colunas!")
                                                   .arg(valores.size())
                                                   .arg(colunas.size()));
        FbStatement st(tr, sql);
        for (int c = 0; c < colunas.size(); ++c) {
            const ColunaCatalogo &coluna = catalogo.value(colunas.at(c));
            const std::optional<QVariant> v = valorDaColuna(coluna, valores.at(c));
            if (!v)
                return Failure(linhaTexto(i + 1) + QStringLiteral("valor \"%1\" inválido para %2!")
                                                       .arg(valores.at(c), colunas.at(c)));
            // Prices, stock, rates and the conditions' values are never below zero in what the
            // back office sends; codes (whole numbers) may be.
            const bool decimal =
                ((coluna.tipo == kSmallint || coluna.tipo == kInteger || coluna.tipo == kBigint) && coluna.escala < 0)
                || coluna.tipo == kFloat || coluna.tipo == kDouble;
            if (decimal && !v->isNull() && Currency::fromString(valores.at(c)) < Currency())
                return Failure(linhaTexto(i + 1)
                               + QStringLiteral("valor \"%1\" negativo para %2!").arg(valores.at(c), colunas.at(c)));
            for (const QChar ch : valores.at(c))
                if (ch.category() == QChar::Other_Control)
                    return Failure(linhaTexto(i + 1)
                                   + QStringLiteral("caractere de controle em %1!").arg(colunas.at(c)));
            st.setParam(c, *v);
            if (c == colunaCodigo)
                carregados << *v;
        }
        st.execute();
        ++gravadas;
    }
    if (tabela == QLatin1String("PRODUTO"))
        carimbaProdutos(tr, carregados);
    g.commit();
    return gravadas;
}

Result<int> RetaguardaEmulator::GravaCFeSAT(const TSistema &sistema, const QString &texto, const QString &arquivo)
{
    QStringList conhecidas;
    for (const char *const *c = TCFeSATIni::Chaves; *c; ++c)
        conhecidas << QString::fromLatin1(*c);
    QStringList saida{QStringLiteral("[CFESAT]")};
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            return Failure(linhaTexto(i + 1) + QStringLiteral("esperado CHAVE=VALOR!"));
        const QString nome = linha.left(igual).trimmed();
        const auto chave = std::find_if(conhecidas.cbegin(), conhecidas.cend(), [&nome](const QString &c) {
            return c.compare(nome, Qt::CaseInsensitive) == 0;
        });
        if (chave == conhecidas.cend())
            return Failure(linhaTexto(i + 1) + QStringLiteral("\"%1\" não é uma chave do CFESAT.ini!").arg(nome));
        saida << *chave + QLatin1Char('=') + linha.mid(igual + 1).trimmed();
    }
    // Written beside the file, its secrets encoded there, then renamed over it: the station never
    // reads half of it nor a secret in the clear.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    const QString novo = arquivo + QStringLiteral(".novo");
    QFile f(novo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write((saida.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) < 0 || !f.flush())
        return Failure(QStringLiteral("Arquivo não gravado: ") + novo);
    f.close();
    if (!TCFeSATIni(sistema, novo).ProtegeSegredos()) {
        QFile::remove(novo);
        return Failure(QStringLiteral("Arquivo não gravado: ") + novo);
    }
    QFile::remove(arquivo);
    if (!QFile::rename(novo, arquivo))
        return Failure(QStringLiteral("Arquivo não gravado: ") + arquivo);
    return int(saida.size() - 1);
}

Result<QString> RetaguardaEmulator::InstalaIBPT(const QString &tabela, const QString &pasta)
{
    const QString nome = QFileInfo(tabela).fileName();
    static const QRegularExpression padrao(QStringLiteral("^TabelaIBPTax[A-Z]{2}[0-9A-Za-z.]+\\.csv$"));
    if (!padrao.match(nome).hasMatch())
        return Failure(QStringLiteral("\"%1\" não é uma tabela do IBPT (TabelaIBPTaxUFversão.csv)!").arg(nome));
    QFile f(tabela);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("Arquivo não encontrado: ") + tabela);
    const QByteArray conteudo = f.readAll();
    f.close();
    QStringList erros;
    TPdvIBPTax ibpt;
    ibpt.OnErroImportacao = [&erros](const QString &linha, const QString &erro) {
        erros << linha + QStringLiteral(": ") + erro;
    };
    bool lida = false;
    try {
        lida = ibpt.AbrirTabela(tabela) && !ibpt.Vazia();
    } catch (const PdvError &e) {
        erros << e.message();
    }
    if (!lida)
        return Failure(QStringLiteral("A tabela %1 não tem nenhum registro válido!").arg(nome)
                       + (erros.isEmpty() ? QString() : QLatin1Char('\r') + erros.first()));
    QDir().mkpath(pasta);
    const QString destino = QDir(pasta).filePath(nome);
    QSaveFile s(destino);
    if (!s.open(QIODevice::WriteOnly) || s.write(conteudo) < 0 || !s.commit())
        return Failure(QStringLiteral("Arquivo não gravado: ") + destino);
    return destino;
}

// Products the head office sent are the program's own data: each gets its stock snapshot
// (PRO_QEM, PRO_DEM) and its digest as the program writes them, and the expected count of the
// active products follows the table, so the fiscal files mark none as changed outside it.
void RetaguardaEmulator::carimbaProdutos(FbTransaction &tr, const QVariantList &codigos)
{
    const QDateTime agora = Relogio::agora();
    FbStatement le(tr, QStringLiteral("select PRO_COD, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                      "PRO_QTD from PRODUTO where PRO_COD = ?"));
    FbStatement grava(tr, QStringLiteral("update PRODUTO set PRO_QEM = PRO_QTD, PRO_DEM = ?, PRO_MD5 = ? "
                                         "where PRO_COD = ?"));
    for (const QVariant &codigo : codigos) {
        le.setParam(0, codigo);
        le.execute();
        if (!le.next())
            continue;
        grava.setParam(0, agora);
        grava.setParam(1, PafDigest::produto(le.value(1), le.value(2), le.value(3), le.value(4), le.value(5),
                                             le.value(6), le.value(7), le.value(8), agora));
        grava.setParam(2, le.value(0));
        le.close();
        grava.execute();
    }
    RestauraControlePAF(tr, QStringLiteral("PRO"), true);
}
