// Set-up and state of the station's fiscal printer.
#include <fiscal/ecf/dm_ecf.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/clientdataset.h>
#include <core/dmcomponents.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QFile>
#include <QtCore/QStringList>

namespace {

const QString kPropriedade = QStringLiteral("Propriedade Sistema");
const QString kPortaSerial = QStringLiteral("Porta Serial");

// The on-screen copy of the printer tape; lines 1 to 4 become the branch's header.
QStringList memoParamsPadrao()
{
    return {
        QStringLiteral("[Cabecalho]"),
        QStringLiteral("LIN000=<center><b>Nome da Empresa</b></center>"),
        QStringLiteral("LIN001=<center>Nome da Rua , 1234  -  Bairro</center>"),
        QStringLiteral("LIN002=<center>Cidade  -  UF  -  99999-999</center>"),
        QStringLiteral("LIN003=<center>CNPJ: 01.234.567/0001-22    IE: 012.345.678.90</center>"),
        QStringLiteral("LIN004=<table width=100%><tr><td align=left><code>Data</code> <code>Hora</code></td>"
                       "<td align=right>COO: <b><code>NumCupom</code></b></td></tr></table>"),
        QStringLiteral("LIN005=<hr>"),
        QString(),
        QStringLiteral("[Cabecalho_Item]"),
        QStringLiteral("LIN000=ITEM   CODIGO     DESCRICAO                                "),
        QStringLiteral("LIN001=QTD         x UNITARIO       ALIQ     VALOR (R$)"),
        QStringLiteral("LIN002=<hr>"),
        QStringLiteral("MascaraItem=III CCCCCCCCCCCCC DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDQQQQQQQQ UU x VVVVVVVVVVVVV "
                       "AAAAAA TTTTTTTTTTTTT"),
        QString(),
        QStringLiteral("[Formato]"),
        QStringLiteral("Colunas=48"),
        QStringLiteral("HTML=1"),
        QStringLiteral("HTML_Title_Size=2"),
        QStringLiteral("HTML_Font=<font size=\"2\" face=\"Lucida Console\">"),
    };
}

// The words True and False as the serial-port dialog stores its check boxes; anything
// else leaves the setting as it was.
std::optional<bool> leBool(const TCustomIniFile &ini, const QString &chave, const QString &padrao)
{
    const QString valor = ini.ReadString(kPortaSerial, chave, padrao).trimmed();
    if (valor.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (valor.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// An integer key; text that is not one leaves the setting as it was.
std::optional<int> leInteiro(const TCustomIniFile &ini, const QString &chave, int padrao)
{
    const QString texto = ini.ReadString(kPortaSerial, chave, QString::number(padrao)).trimmed();
    bool ok = false;
    const int n = texto.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The station file as it stands, to tell whether it changed since it was last parsed; a file
// that cannot be read parses as an empty one.
std::optional<QByteArray> bytesEstacao(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QString maiusculas(const QString &texto)
{
    static const QString minusculas = QStringLiteral("ãõçáéíóúàèìòùü");
    static const QString acentuadas = QStringLiteral("ÃÕÇÁÉÍÓÚÀÈÌÒÙÜ");
    QString r = texto;
    for (QChar &c : r) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        const qsizetype i = minusculas.indexOf(c);
        if (i >= 0)
            c = acentuadas.at(i);
    }
    return r;
}

} // namespace

EcfStation::EcfStation(TPdvECF &ecf, const QString &iniEstacao) : m_ecf(ecf), m_ini(iniEstacao) {}

QString EcfStation::caminhoIniEstacao(const TSistema &sistema)
{
    return sistema.GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini");
}

void EcfStation::ConfiguraPadrao(TPdvECF &ecf, EadComponent *ead)
{
    if (ead)
        ecf.SetEAD([ead](const QString &arquivo) { ead->AssinaArquivo(arquivo); });
    ecf.SetPorta(QStringLiteral("COM1"));
    ecf.SetReTentar(false);
    ecf.SetIntervaloAposComando(5);
    ecf.SetDescricaoGrande(true);
    ecf.SetArredondaPorQtd(true);
    ecf.SetPaginaDeCodigo(0);
    ecf.SetDecimaisPreco(2);
    ecf.SetDecimaisQtd(2);
    ecf.Device().ProcessMessages = false;
    ecf.SetMemoParams(memoParamsPadrao());
}

QString EcfStation::propriedade(const char *campo) const
{
    if (!m_propriedade || !m_propriedade->Active() || m_propriedade->IsEmpty())
        return {};
    const TField *f = m_propriedade->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

void EcfStation::leCodigos(const TMemIniFile &ini)
{
    const auto texto = [&](const char *chave) { return ini.ReadString(kPropriedade, QLatin1String(chave), QString()); };
    m_pImpECF = ini.ReadInteger(kPropriedade, QStringLiteral("CBImpressoraECF_ItemIndex"), 0);
    EcfStationCodes c;
    c.DinheiroECF = texto("EdtDinheiroECF_Text");
    c.ChequeECF = texto("EdtChequeECF_Text");
    c.CartaoPOSECF = texto("EdtCartaoPOSECF_Text");
    c.CrediarioECF = texto("EdtCrediarioECF_Text");
    c.BoletoECF = texto("EdtBoletoECF_Text");
    c.DepositoECF = texto("EdtDepositoECF_Text");
    c.DevolucaoECF = texto("EdtDevolucaoECF_Text");
    c.CreditoECF = texto("EdtCreditoECF_Text");
    c.PresenteECF = texto("EdtPresenteECF_Text");
    c.PixECF = texto("EdtPixECF_Text");
    c.TEFCartaoECF = texto("EdtTEFCartaoECF_Text");
    c.TEFConsChequeECF = texto("EdtTEFConsChequeECF_Text");
    c.CNFSangriaECF = texto("EdtSangria_Text");
    c.CNFSuprimentoECF = texto("EdtSuprimento_Text");
    c.CNFPagamentoECF = texto("EdtPagamento_Text");
    c.CNFRecebimentoECF = texto("EdtRecebimento_Text");
    // Tenders the station did not map are printed on the nearest one it did.
    if (c.CreditoECF.isEmpty())
        c.CreditoECF = c.DinheiroECF;
    if (c.PresenteECF.isEmpty())
        c.PresenteECF = c.DinheiroECF;
    if (c.BoletoECF.isEmpty())
        c.BoletoECF = c.CrediarioECF;
    if (c.DepositoECF.isEmpty())
        c.DepositoECF = c.CrediarioECF;
    if (c.PixECF.isEmpty())
        c.PixECF = c.CrediarioECF;
    c.TipoPDV = ini.ReadInteger(kPropriedade, QStringLiteral("CbTipoPDV_ItemIndex"), 0);
    m_codigos = c;
}

void EcfStation::leLinha(const TMemIniFile &ini)
{
    const bool fiscNet = m_pImpECF == 9;
    LinhaEstacao l;
    l.porta = ini.ReadString(kPropriedade, QStringLiteral("EdtPortaECF_Text"), QString()).trimmed();
    l.baud = leInteiro(ini, QStringLiteral("cmbBaudRate_Text"), fiscNet ? 115200 : 9600);
    l.data = leInteiro(ini, QStringLiteral("cmbDataBits_Text"), 8);
    l.parity = leInteiro(ini, QStringLiteral("cmbParity_ItemIndex"), fiscNet ? 2 : 0);
    l.stop = leInteiro(ini, QStringLiteral("cmbStopBits_ItemIndex"), 0);
    l.handShake = leInteiro(ini, QStringLiteral("cmbHandShaking_ItemIndex"), 2);
    l.softFlow = leBool(ini, QStringLiteral("chSoftFlow_Checked"), QStringLiteral("False"));
    l.hardFlow = leBool(ini, QStringLiteral("chHardFlow_Checked"), QStringLiteral("True"));
    l.controlaPorta = leBool(ini, QStringLiteral("ChkControlaPorta_Checked"), QStringLiteral("False"));
    m_linha = l;
}

void EcfStation::configuraLinha()
{
    const LinhaEstacao &l = m_linha;
    TPdvECFDevice &d = m_ecf.Device();
    d.Porta = l.porta;
    if (l.baud)
        d.Baud = *l.baud;
    if (l.data)
        d.Data = *l.data;
    if (l.parity && *l.parity >= 0 && *l.parity <= 4)
        d.Parity = TPdvSerialParity(*l.parity);
    if (l.stop && *l.stop >= 0 && *l.stop <= 2)
        d.Stop = TPdvSerialStop(*l.stop);
    if (l.handShake && *l.handShake >= 0 && *l.handShake <= 3)
        d.HandShake = TPdvSerialHandShake(*l.handShake);
    if (l.softFlow)
        d.SoftFlow = *l.softFlow;
    if (l.hardFlow)
        d.HardFlow = *l.hardFlow;

    m_ecf.SetPorta(l.porta);
    m_ecf.SetControlePorta(l.controlaPorta.value_or(m_ecf.ControlePorta()));
    m_ecf.SetReTentar(false);
    m_ecf.SetTimeOut(7);
}

void EcfStation::ajustaMemoParams()
{
    QStringList params = m_ecf.MemoParams();
    for (QString &linha : params)
        if (linha.startsWith(QLatin1String("HTML="), Qt::CaseInsensitive))
            linha = QStringLiteral("HTML=0");
    if (!params.isEmpty() && params.first().contains(QLatin1String("[Cabecalho]")) && params.size() > 4) {
        TInformacaoFilial vazia;
        const TInformacaoFilial &f = m_infFilial ? *m_infFilial : vazia;
        params[1] = QStringLiteral("LIN000=<center><b>") + f.RazaoSocial.trimmed() + QStringLiteral("</b></center>");
        params[2] = QStringLiteral("LIN001=<center>") + f.Endereco.trimmed() + QStringLiteral(", ") + f.Numero.trimmed()
            + QStringLiteral(" - ") + f.Bairro.trimmed() + QStringLiteral("</center>");
        params[3] = QStringLiteral("LIN002=<center>") + f.Municipio.trimmed() + QStringLiteral(" - ") + f.UF.trimmed()
            + QStringLiteral(" - ") + MaskApply(QStringLiteral("99999-999;0; "), f.CEP.trimmed())
            + QStringLiteral("</center>");
        params[4] = QStringLiteral("LIN003=<center>CNPJ: ")
            + MaskApply(QStringLiteral("99.999.999/9999-99;0; "), propriedade("FIL_INF").trimmed())
            + QStringLiteral("            IE: ") + f.InscricaoEstadual.trimmed() + QStringLiteral("</center>");
    }
    m_ecf.SetMemoParams(params);
}

void EcfStation::VerificaECF()
{
    std::optional<QByteArray> bytes = bytesEstacao(m_ini);
    if (!m_iniLido || bytes != m_iniLido) {
        m_iniLido.reset();
        const TMemIniFile ini(m_ini);
        leCodigos(ini);
        leLinha(ini);
        // Kept only when the file held still while it was parsed.
        if (bytesEstacao(m_ini) == bytes)
            m_iniLido = std::move(bytes);
    }
    if (m_codigos.TipoPDV != 0) {
        m_ecf.Desativar();
        return;
    }
    // The make cannot change under an open line: a new set-up starts from an inactive one.
    if (m_ecf.Ativo())
        m_ecf.Desativar();
    if (const auto modelo = ModeloECFPorIndice(m_pImpECF))
        m_ecf.SetModelo(*modelo);
    configuraLinha();

    BloqueiaEntradaUsuario(true);
    std::exception_ptr falha;
    try {
        m_ecf.Ativar();
    } catch (...) {
        // Kept for the caller, which shows and logs it.
        falha = std::current_exception();
    }

    try {
        if (m_tela) {
            m_ecf.SetMemoBobina(m_tela->mmCupom);
            if (!falha) {
                if (m_tela->pNumCOO && *m_tela->pNumCOO == 0)
                    *m_tela->pNumCOO = m_ecf.NumCupom().toInt();
                if (m_tela->pNumCRO && *m_tela->pNumCRO == 0)
                    *m_tela->pNumCRO = m_ecf.NumCRO().toInt();
                if (m_tela->pNumCCF && *m_tela->pNumCCF == 0)
                    *m_tela->pNumCCF = m_ecf.NumCCF().toInt();
            }
        }
        ajustaMemoParams();
        if (m_tela && m_tela->habilitaBotao)
            m_tela->habilitaBotao(QString());
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        if (falha)
            std::rethrow_exception(falha);
        throw;
    }
    BloqueiaEntradaUsuario(false);
    if (falha)
        std::rethrow_exception(falha);
}

QString EcfStation::VerificaEstadoECF()
{
    if (propriedade("PRS_NFCE") == QLatin1String("S"))
        return QStringLiteral("LIVRE");
    const QString estado = maiusculas(EstadoECFDescricao(m_ecf.Estado()));
    if (estado == QLatin1String("REQUER Z")) {
        // The day may still be worked until two in the morning of the printer's clock.
        const QString hora = m_ecf.DataHora().time().toString(QStringLiteral("hh:mm:ss"));
        if (hora >= QLatin1String("00:00:00") && hora < QLatin1String("02:00:00"))
            return QStringLiteral("LIVRE");
    }
    return estado;
}

bool EcfStation::VerificaImpressoraEmLinha(const TArquivoAuxiliar &registro)
{
    if (!m_ecf.EmLinha(1))
        return true;
    Currency armazenado;
    if (!TryStrToCurr(registro.GrandeTotal.trimmed(), &armazenado))
        armazenado = Currency(0);
    if (Currency::fromDouble(m_ecf.GrandeTotal()).roundTo(2) != armazenado.roundTo(2))
        return true;
    if (m_ecf.NumSerie().left(20) != registro.NumeroSerie.left(20))
        return true;
    BloqueiaEntradaUsuario(false);
    Messages::information(QStringLiteral("Para gerar nota fiscal de venda a consumidor o ECF deve estar Off-Line!"));
    return false;
}

void EcfStation::setSaleScreen(const EcfSaleScreen *tela)
{
    if (!tela && m_tela)
        m_ecf.SetMemoBobina({});
    m_tela = tela;
}
