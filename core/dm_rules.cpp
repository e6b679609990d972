#include <core/dm_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/screenhelpers.h>

#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <exception>

QVariant Propriedades::valor(const QString &campo) const
{
    if (!m_row.Active() || m_row.IsEmpty())
        return {};
    const TField *field = m_row.FindField(campo);
    return field ? field->Value() : QVariant();
}

QString Propriedades::texto(const QString &campo) const
{
    if (!m_row.Active() || m_row.IsEmpty())
        return {};
    const TField *field = m_row.FindField(campo);
    return field ? field->AsString() : QString();
}

int Propriedades::inteiro(const QString &campo) const
{
    bool ok = false;
    const int value = texto(campo).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString FormataCPFCNPJ(const QString &tipo, const QString &numero)
{
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("CPF") || t == QLatin1String("F")) {
        return numero.mid(0, 3) + QLatin1Char('.') + numero.mid(3, 3) + QLatin1Char('.') + numero.mid(6, 3)
            + QLatin1Char('-') + numero.mid(9, 2);
    }
    if (t == QLatin1String("CNPJ") || t == QLatin1String("J")) {
        return numero.mid(0, 2) + QLatin1Char('.') + numero.mid(2, 3) + QLatin1Char('.') + numero.mid(5, 3)
            + QLatin1Char('/') + numero.mid(8, 4) + QLatin1Char('-') + numero.mid(12, 2);
    }
    return numero;
}

QString GetMascaraProduto(const Propriedades &prop)
{
    const bool letras = prop.texto(QStringLiteral("PRS_DMA")) == QLatin1String("S");
    QString mascara;
    const int dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    if (dcs > 0) {
        mascara = QString(dcs, letras ? QLatin1Char('c') : QLatin1Char('9'));
    } else {
        const auto parte = [&](const char *campo, QChar c) {
            const int n = prop.inteiro(QLatin1String(campo));
            return n > 0 ? QString(n, c) : QString();
        };
        // The first segment of the code takes letters unless PRS_DMA is exactly 'N'.
        const QString p1 = parte("PRS_DMD", prop.texto(QStringLiteral("PRS_DMA")) == QLatin1String("N")
                                                 ? QLatin1Char('9') : QLatin1Char('c'));
        const QString p2 = parte("PRS_DAT", QLatin1Char('9'));
        const QString p3 = parte("PRS_DCO", QLatin1Char('9'));
        mascara = p1;
        if (!p2.isEmpty())
            mascara += QLatin1Char('.') + p2;
        if (!p3.isEmpty())
            mascara += QLatin1Char('.') + p3;
        if (mascara.isEmpty())
            mascara = QString(20, QLatin1Char('c'));
    }
    return mascara + QStringLiteral(";0; ");
}

QString GetFormaNfe(FbTransaction &transaction, int forma)
{
    FbStatement st(transaction, QStringLiteral("select FPN_NFE from FORMAPAGTONF where FPN_COD = :COD"));
    st.setParam(QStringLiteral("COD"), forma);
    st.execute();
    return st.next() ? st.value(0).toString() : QString();
}

namespace {
// The services of a DmRules made for rules that write nothing.
class SemRegistroCaixa : public DmRules::TServicos {
public:
    void RelatorioR01(TClientDataSet &) override { PDV_SERVICO_AUSENTE("registro R01 do caixa"); }
};

DmRules::TServicos &semRegistroCaixa()
{
    static SemRegistroCaixa servicos;
    return servicos;
}
} // namespace

DmRules::TServicos::~TServicos() = default;

DmRules::DmRules(FbDatabase &conexao, const TClientDataSet &propriedade, const UsuarioAtual &usuario,
                 TServicos &servicos)
    : m_db(conexao), m_propriedade(propriedade), m_usuario(usuario), m_servicos(servicos)
{
}

DmRules::DmRules(FbDatabase &conexao, const TClientDataSet &propriedade, const UsuarioAtual &usuario)
    : DmRules(conexao, propriedade, usuario, semRegistroCaixa())
{
}

namespace {

// Whole names of a list "MENVENDA;MENCAIXA;".
bool listaContem(const QString &lista, const QString &nome)
{
    const QStringList nomes = lista.toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &n : nomes) {
        if (n.trimmed() == nome)
            return true;
    }
    return false;
}

void setIfPresent(TClientDataSet &ds, const char *campo, const QVariant &valor)
{
    if (TField *f = ds.FindField(QLatin1String(campo)))
        f->SetValue(valor);
}

} // namespace

bool DmRules::VerificaPermissao(const QString &tela, const QString &componente, int tag) const
{
    Q_UNUSED(tela);
    const Propriedades prop(m_propriedade);
    switch (tag) {
    case -1:
    case -3:
        return true;
    case -2:
        return m_usuario.supervisor;
    case -9:
        if (prop.texto(QStringLiteral("PRS_OFF")) == QLatin1String("N"))
            return false;
        break;
    case -10:
        if (prop.texto(QStringLiteral("PRS_OFF")) == QLatin1String("S"))
            return false;
        break;
    default:
        break;
    }
    if (m_usuario.zelto)
        return true;
    const QString nome = componente.toUpper();
    if (!nome.startsWith(QLatin1String("MEN")))
        return true;
    const QString lista = prop.texto(m_usuario.gerente ? QStringLiteral("PRS_OPSG") : QStringLiteral("PRS_GOPS")).trimmed();
    if (lista.isEmpty())
        return true;
    return listaContem(lista, nome);
}

bool DmRules::GetExibePrecoCusto() const
{
    const QString epc = Propriedades(m_propriedade).texto(QStringLiteral("PRS_EPC"));
    if (epc == QLatin1String("S"))
        return true;
    if (epc == QLatin1String("G"))
        return m_usuario.gerente;
    return false;
}

void DmRules::GeraParcelas(TClientDataSet &venda, TClientDataSet &parcelas, int forma, Currency total)
{
    const Propriedades prop(m_propriedade);
    FbTransaction &tr = m_db.readTransaction();

    const int movCod = venda.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    const QDate d = venda.FieldByName(QStringLiteral("MOV_DTE"))->AsDate();
    const Currency crp = venda.FieldByName(QStringLiteral("MOV_CRP"))->AsCurrency();
    const Currency adt = venda.FieldByName(QStringLiteral("MOV_ADT"))->AsCurrency();
    const Currency abt = venda.FieldByName(QStringLiteral("MOV_ABT"))->AsCurrency();
    const Currency dev = venda.FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency();

    parcelas.First();
    while (!parcelas.IsEmpty())
        parcelas.Delete();

    const auto adiciona = [&](int nro, Currency valor, const QDate &vencimento, int metodo, const QString &nfe,
                              bool cheque) {
        parcelas.Append();
        setIfPresent(parcelas, "MOP_NRO", nro);
        setIfPresent(parcelas, "MOP_VLR", QVariant::fromValue(valor));
        setIfPresent(parcelas, "MOP_DTV", vencimento);
        setIfPresent(parcelas, "MOP_MOV", movCod);
        setIfPresent(parcelas, "MOP_FPA", metodo);
        setIfPresent(parcelas, "MOP_NFE", nfe);
        if (cheque) {
            setIfPresent(parcelas, "CHQ_TER", QStringLiteral("N"));
            setIfPresent(parcelas, "CHQ_ETI", QStringLiteral("CPF"));
            setIfPresent(parcelas, "LabelInscricao", QStringLiteral("RG"));
        }
        parcelas.Post();
    };

    if (forma != 0 && forma != 10 && forma != 11) {
        const QString nfeCredito = GetFormaNfe(tr, -1);
        if (crp > Currency())
            adiciona(-5, crp, d, -5, nfeCredito, false);
        if (adt > Currency())
            adiciona(-4, adt, d, -4, nfeCredito, false);
        if (abt > Currency())
            adiciona(-1, abt, d, -1, nfeCredito, false);
    }
    if (dev > Currency())
        adiciona(0, dev, d, 0, GetFormaNfe(tr, 0), false);

    const Currency resto = total - dev - abt - adt - crp;
    if (resto <= Currency() || forma == 0) {
        parcelas.First();
        return;
    }

    if (forma == 5 && prop.texto(QStringLiteral("PRS_UCS")) == QLatin1String("S")) {
        adiciona(1, resto, d.addDays(30), 5, GetFormaNfe(tr, 5), true);
        parcelas.First();
        return;
    }

    FbStatement cdp(tr, QStringLiteral("select * from CONDICAOPAGTO where CDP_COD = :CDP and CDP_FLJ = :FLJ"));
    cdp.setParam(QStringLiteral("CDP"), venda.FieldByName(QStringLiteral("MOV_CDP"))->AsInteger());
    cdp.setParam(QStringLiteral("FLJ"), venda.FieldByName(QStringLiteral("MOV_FLJ"))->AsInteger());
    cdp.execute();
    if (!cdp.next()) {
        parcelas.First();
        return;
    }

    const QString gaup = prop.texto(QStringLiteral("PRS_GAUP"));
    const bool mensal = cdp.value(QStringLiteral("CDP_TIP")).toString().trimmed() == QLatin1String("M");

    QList<QDate> vencimentos;
    int metodo = forma;
    if (!mensal) {
        const auto dias = [&](int k) {
            const int col = cdp.columnIndex(QStringLiteral("CDP_C%1").arg(k, 2, 10, QLatin1Char('0')));
            return col < 0 ? QVariant() : cdp.value(col);
        };
        // CDP_C01 always counts; the others only while filled.
        vencimentos << d.addDays(dias(1).toInt());
        for (int k = 2; k <= 36; ++k) {
            const QVariant v = dias(k);
            if (v.isNull() || v.toString().trimmed().isEmpty())
                continue;
            vencimentos << d.addDays(v.toInt());
        }
    } else {
        const int n = cdp.value(QStringLiteral("CDP_NRP")).toInt();
        QDate vencimento = cdp.value(QStringLiteral("CDP_CEN")).toString().trimmed() == QLatin1String("N")
            ? d.addMonths(1) : d;
        for (int k = 1; k <= n; ++k) {
            vencimentos << vencimento;
            vencimento = vencimento.addMonths(1);
        }
        if (forma == 7) {
            const QString ubb = prop.texto(QStringLiteral("PRS_UBB"));
            if (ubb == QLatin1String("N")
                || (ubb == QLatin1String("S") && prop.texto(QStringLiteral("PRS_UDB")) == QLatin1String("S")
                    && prop.texto(QStringLiteral("PRS_FPBD")) == QLatin1String("D")))
                metodo = 8;
        }
    }

    const int n = int(vencimentos.size());
    // A condition without instalments would divide by zero: it gives no rows.
    if (n <= 0) {
        qWarning("GeraParcelas: condição de pagamento %d sem parcelas", venda.FieldByName(QStringLiteral("MOV_CDP"))->AsInteger());
        parcelas.First();
        return;
    }
    const Currency valor = divideCentavos(resto, n, gaup == QLatin1String("S") && forma == 3);
    const Currency ajuste = resto - valor * int64_t(n - 1);
    const int comAjuste = gaup == QLatin1String("N") ? 1 : n;
    const QString nfe = GetFormaNfe(tr, metodo);
    for (int k = 1; k <= n; ++k)
        adiciona(k, k == comAjuste ? ajuste : valor, vencimentos[k - 1], metodo, nfe, true);
    parcelas.First();
}

bool DmRules::recusaCaixa(const QString &mensagem)
{
    BloqueiaEntradaUsuario(false);
    Messages::information(mensagem);
    return false;
}

bool DmRules::ValidaCaixaMovimento(TClientDataSet &cdsCaixa, bool verificaData, const QDate &data)
{
    try {
        if (cdsCaixa.Active())
            cdsCaixa.Refresh();
        else
            cdsCaixa.Open();
        // The till is opened by the back office, never here: the cashier is told where to turn.
        if (cdsCaixa.IsEmpty())
            return recusaCaixa(
                QStringLiteral("Não existe caixa aberto!\r\nA abertura do caixa do dia é feita pela retaguarda."));

        if (verificaData) {
            const QDate abertura = cdsCaixa.FieldByName(QStringLiteral("CXA_DTA"))->AsDate();
            if (data < abertura)
                return recusaCaixa(QStringLiteral("Data do movimento não pode ser inferior a data de abertura do caixa!"));
            const QDate ultimo = abertura.addDays(Propriedades(m_propriedade).inteiro(QStringLiteral("PRS_DVL")) - 1);
            if (data > ultimo) {
                return recusaCaixa(QStringLiteral("O caixa atual aceita movimentos somente até o dia ")
                                   + FormatDateTime(QStringLiteral("dd/mm/yyyy"), ultimo) + QStringLiteral("!\r\n")
                                   + QStringLiteral("Favor fechar o caixa atual e abrir novo caixa!"));
            }
            const TField *balanco = cdsCaixa.FindField(QStringLiteral("DATABALANCO"));
            if (balanco && !balanco->IsNull())
                return recusaCaixa(QStringLiteral("Não é permitido movimento de estoque neste caixa devido ao balanço!"));

            FbStatement st(m_db.readTransaction(), QStringLiteral(
                "select BAL_DTA, BAL_DHF from BALANCO where BAL_TIP = 'E' and BAL_DTA = "
                "(select max(BAL_DTA) from BALANCO where BAL_TIP = 'E')"));
            st.execute();
            if (st.next()) {
                const QDate balDta = st.value(0).toDate();
                const bool aberto = st.isNull(1);
                if (aberto && data > balDta)
                    return recusaCaixa(QStringLiteral("Não é permitido movimentar com data superior ao balanço em aberto!"));
                if (!aberto && data <= balDta)
                    return recusaCaixa(QStringLiteral("Não é permitido movimentar com data igual ou inferior ao último balanço!"));
            }
        }
        m_servicos.RelatorioR01(cdsCaixa);
        return true;
    } catch (const FbError &e) {
        return recusaCaixa(QStringLiteral("Erro na verificação do caixa!\r\n") + e.message());
    } catch (const std::exception &e) {
        return recusaCaixa(QStringLiteral("Erro na verificação do caixa!\r\n") + errorText(e));
    }
}

bool DmRules::ValidaCadastroCliente(const QString &cliTip, const QString &cliInf, const ClienteIncompletoDialogos &dialogos)
{
    const Propriedades prop(m_propriedade);
    const QString bcl = prop.texto(QStringLiteral("PRS_BCL"));
    if (bcl == QLatin1String("N"))
        return true;

    FbTransaction &tr = m_db.readTransaction();
    QString lista;
    {
        FbStatement st(tr, QStringLiteral("select TEL_OBG from TELA where TEL_FOR = 'TFrmCadCliente' "));
        st.execute();
        if (st.next())
            lista = st.value(0).toString();
    }
    if (lista.trimmed().isEmpty())
        return true;

    if (prop.texto(QStringLiteral("PRS_BCLF")) == QLatin1String("S")) {
        FbStatement st(tr, QStringLiteral(
            "select FUN_COD from FUNCIONARIO where FUN_TIP = :TIP and FUN_INF = :INF and FUN_SIT = 'A'"));
        st.setParam(QStringLiteral("TIP"), cliTip);
        st.setParam(QStringLiteral("INF"), cliInf);
        st.execute();
        if (st.next())
            return true;
    }

    // The list is stored data: only columns that CLIENTE really has go into the statement.
    QSet<QString> colunas;
    {
        FbStatement st(tr, QStringLiteral(
            "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'CLIENTE'"));
        st.execute();
        while (st.next())
            colunas.insert(st.value(0).toString().trimmed().toUpper());
    }
    QStringList testes;
    for (const QString &item : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString campo = item.trimmed().toUpper();
        if (campo.isEmpty() || campo == QLatin1String("MIDIAS"))
            continue;
        if (!colunas.contains(campo)) {
            qWarning() << "ValidaCadastroCliente: campo desconhecido em TELA:" << campo;
            continue;
        }
        testes << QStringLiteral("(%1 is null or cast(%1 as varchar(100)) = '')").arg(campo);
    }
    if (testes.isEmpty())
        return true;

    {
        FbStatement st(tr, QStringLiteral("select CLI_INF from CLIENTE where CLI_TIP = :TIP and CLI_INF = :INF and (")
                               + testes.join(QStringLiteral(" or ")) + QLatin1Char(')'));
        st.setParam(QStringLiteral("TIP"), cliTip);
        st.setParam(QStringLiteral("INF"), cliInf);
        st.execute();
        if (!st.next())
            return true;
    }

    const QString mensagem = QStringLiteral("Cliente possui campos obrigatórios não informados.");
    if (bcl == QLatin1String("B")) {
        if (dialogos.aviso && dialogos.aviso(mensagem, false) == 2 && dialogos.abreCadastro)
            dialogos.abreCadastro(cliTip, cliInf);
        return false;
    }
    if (bcl == QLatin1String("S")) {
        const int escolha = dialogos.aviso ? dialogos.aviso(mensagem, true) : 0;
        if (escolha == 1)
            return dialogos.senhaGerente && dialogos.senhaGerente(mensagem);
        if (escolha == 2 && dialogos.abreCadastro)
            dialogos.abreCadastro(cliTip, cliInf);
        return false;
    }
    if (bcl == QLatin1String("A"))
        Messages::warning(QStringLiteral("Cliente possui campos obrigatórios não informados, favor verificar!"));
    return true;
}

bool DmRules::ValidaCodigoBarrasUnico(const QString &sentido, const CodigoBarrasRow &codigoBarras,
                                      const TClientDataSet &barrasMovimento,
                                      const std::function<void(const QString &mensagem)> &avisoProduto) const
{
    const QString cuni = Propriedades(m_propriedade).texto(QStringLiteral("PRS_CUNI"));
    if (cuni == QLatin1String("N") || codigoBarras.tipo != QLatin1String("U"))
        return true;
    const auto recusa = [&avisoProduto](const QString &mensagem) {
        if (avisoProduto)
            avisoProduto(mensagem);
        else
            Messages::information(mensagem);
        return false;
    };
    const bool noMovimento = barrasMovimento.Active() && !barrasMovimento.IsEmpty()
        && !barrasMovimento.Lookup(QStringLiteral("MOB_CBA"), {codigoBarras.codigo}, QStringLiteral("MOB_CBA")).isNull();
    if (sentido == QLatin1String("-"))
        return noMovimento ? true : recusa(QStringLiteral("Código de barras único não informado no movimento!"));
    if (noMovimento)
        return recusa(QStringLiteral("Código de barras único já informado no movimento!"));
    if (cuni == QLatin1String("T")) {
        if (sentido == QLatin1String("S") && codigoBarras.situacao == QLatin1String("S"))
            return recusa(QStringLiteral("Código de barras único bloqueado para saída!"));
        if (sentido == QLatin1String("E") && codigoBarras.situacao == QLatin1String("E"))
            return recusa(QStringLiteral("Código de barras único bloqueado para entrada!"));
    }
    return true;
}

void DmRules::MontaEstoqueDiario(const QDateTime &dataHoraECF, const std::function<void(const QDateTime &)> &abreEstoqueDiario)
{
    // The stock date only moves forward: taken for this date once, taken for the rest of it.
    if (m_estoqueDiarioTomado.isValid() && m_estoqueDiarioTomado == dataHoraECF.date())
        return;
    FbTransaction &tr = m_db.readTransaction();
    FbStatement st(tr, QStringLiteral("select Cast(max(PRO_DEM) as date) as DT from PRODUTO "));
    st.execute();
    const QDate dt = st.next() ? st.value(0).toDate() : QDate();
    const QString formato = QStringLiteral("dd/mm/yyyy");
    if (FormatDateTime(formato, dt) == FormatDateTime(formato, dataHoraECF.date()))
        m_estoqueDiarioTomado = dataHoraECF.date();
    else if (abreEstoqueDiario)
        abreEstoqueDiario(dataHoraECF);
}

QString DmRules::GetVersaoFirebird() const
{
    try {
        FbTransaction &tr = m_db.readTransaction();
        FbStatement st(tr, QStringLiteral(
            "SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') AS Firebird FROM RDB$DATABASE "));
        st.execute();
        if (st.next())
            return st.value(QStringLiteral("FIREBIRD")).toString();
    } catch (const FbError &) {
        // A server without the context variable is older than 2.1: the version below.
    }
    return QStringLiteral("1.5");
}
