// The wrapper's MF-e POS card payments: announce, check and the fiscal answer after the note.
#include <sat/cfesat.h>
#include <platform/relogio.h>

#include <core/codepage1252.h>

#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <platform/roots.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>

QString TCFeSAT::pastaXmlMFE() const
{
    // The default is a Windows path; like any value with a backslash or a drive letter it is
    // mapped to a local folder below.
    QString pasta = m_ini.texto("DEPastaXmlMFE_Text", QStringLiteral("C:\\XML_MFE")).trimmed();
    if (pasta.contains(QLatin1Char('\\')) || (pasta.size() >= 2 && pasta.at(1) == QLatin1Char(':')))
        pasta = PlatformRoots::mapWindowsPath(pasta);
    // Callers append the file name directly, so the folder has to end with a slash.
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// Keeps a copy of an exchanged message when the station file asks for it, which is off by default.
// The file name is mArquivo followed by the current day and time down to the second.
void TCFeSAT::SalvaXmlMFE(const QString &mXML, const QString &mArquivo)
{
    if (!m_ini.logico("ChkSalvaXmlMFE_Checked", false))
        return;
    const QString pasta = pastaXmlMFE();
    QDir().mkpath(pasta);
    // Whole or not at all: a kill while writing never leaves half a copy.
    QSaveFile f(pasta + mArquivo + Relogio::agora().toString(QStringLiteral("ddMMyyyy_hhmmss"))
                + QStringLiteral(".xml"));
    // Requests carry keys decoded by m_ini.segredo, so the text goes through OcultaSegredos before
    // it is written to disk.
    const QByteArray bytes = CodePage1252::encode(TComandoIntegrador::OcultaSegredos(mXML) + QStringLiteral("\r\n"));
    // A copy that cannot be written is only logged: the payment or sale it belongs to goes on.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        qWarning().noquote() << "MF-e: cópia da mensagem não gravada:" << f.fileName() << f.errorString();
}

// Announces a card payment and returns its id, or 0 when the integrator gives no reply object.
// That id is what MFEVerificarStatus and MFERespostaFiscalPagamento take later.
int TCFeSAT::MFEEnviarPagamento(const TCfePagtoPOS &PagtoPOS)
{
    TEnviarPagamento p;
    p.Clear();
    p.ChaveAcessoValidador = m_ini.segredo("EdtChaveAcessoValidador_Text");
    p.ChaveAcessoValidadorTeste = m_integrador->ChaveAcessoValidadorTeste;
    p.ChaveRequisicao = m_ini.segredo("EdtChaveRequisicao_Text");
    const int caixa = m_sat->Config.ide_numeroCaixa;
    p.Estabelecimento = QString::number(caixa);
    p.SerialPOS = PagtoPOS.SerialPOS;
    p.CNPJ = m_sat->Config.emit_CNPJ;
    p.IcmsBase = PagtoPOS.IcmsBase.toDouble();
    p.ValorTotalVenda = PagtoPOS.ValorPOS.toDouble();
    p.HabilitarMultiplosPagamentos = true;
    p.HabilitarControleAntiFraude = false;
    p.CodigoMoeda = QStringLiteral("BRL");
    p.EmitirCupomNFCE = false;
    // The till number is padded to three digits here but not in Estabelecimento: till 7 gives
    // "CAIXA-007" and "7".
    p.OrigemPagamento = QStringLiteral("CAIXA-") + QStringLiteral("%1").arg(caixa, 3, 10, QLatin1Char('0'));
    // Saved before the exchange, so the copy remains even when EnviarPagamento throws.
    SalvaXmlMFE(p.AsXMLString(), QStringLiteral("EnviarPagamento"));
    std::unique_ptr<TRespostaPagamento> r(m_integrador->EnviarPagamento(p));
    return r ? r->IDPagamento : 0;
}

std::unique_ptr<TRespostaVerificarStatusValidador> TCFeSAT::MFEVerificarStatus(int IdPagamento)
{
    TVerificarStatusValidador v;
    v.Clear();
    v.ChaveAcessoValidador = m_ini.segredo("EdtChaveAcessoValidador_Text");
    v.IDFila = IdPagamento;
    v.CNPJ = m_sat->Config.emit_CNPJ;
    // Wraps whatever pointer the integrator returns, null included, so the caller has to test it
    // before use.
    return std::unique_ptr<TRespostaVerificarStatusValidador>(m_integrador->VerificarStatusValidador(v));
}

// Works in two phases: the note's card lines are read into memory and that transaction is closed,
// then one exchange runs per line. No read transaction stays open while the validator is being
// waited for. Does nothing unless MFe() holds.
void TCFeSAT::MFERespostaFiscal(FbDatabase &Conexao, int Codigo)
{
    if (!MFe())
        return;
    struct Linha {
        int mov = 0, nro = 0, idp = 0;
        QString cha, nsu, aut, bdn, adq, nro_nf;
    };
    QList<Linha> linhas;
    {
        FbTransaction tr(Conexao, true, true);
        // The conditions on MOP_FPA and MOP_IDP drop rows without an instalment, so the left joins
        // yield no empty lines.
        FbStatement q(tr, QStringLiteral(
                              "select MOP_MOV, MOP_NRO, MOP_IDP, NFS_CHA, MOP_NSU, MOP_AUT, MOP_BDN, MOP_ADQ, NFS_NRO "
                              "from NOTAFISCAL left join MOVIMENTO on MOV_COD = NFS_MOV "
                              "left join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD "
                              "where NFS_COD = ? and MOP_FPA = 3 and MOP_IDP is not null order by MOP_NRO"));
        q.setParam(0, Codigo);
        q.execute();
        while (q.next())
            linhas.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString().trimmed(),
                           q.value(4).toString().trimmed(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed(),
                           q.value(7).toString().trimmed(), q.value(8).toString()});
        q.close();
        // The print text is of this note's CF-e: the one the component holds, else the one the note stored.
        const QString chave = linhas.isEmpty() ? QString() : linhas.constFirst().cha;
        // Tested with contains rather than equality, so an ID with a prefix in front of the key
        // still matches. The stored XML is read only when the component holds another CF-e.
        if (!chave.isEmpty() && !m_sat->CFe.infCFe.ID.contains(chave)) {
            FbStatement x(tr, QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = ?"));
            x.setParam(0, Codigo);
            x.execute();
            if (x.next() && !x.isNull(0))
                m_sat->CFe.SetXMLString(CodePage1252::encode(x.value(0).toString()));
            x.close();
        }
        tr.commit();
    }
    for (const Linha &l : std::as_const(linhas)) {
        // MFEEnviarPagamento returns 0 when it got no reply, and the query filters out nulls only.
        // Such a line has no payment to answer for.
        if (l.idp == 0)
            continue;
        TRespostaFiscal f;
        f.ChaveAcessoValidador = m_ini.segredo("EdtChaveAcessoValidador_Text");
        f.IDFila = l.idp;
        f.ChaveAcesso = l.cha;
        f.Nsu = l.nsu;
        f.NumerodeAprovacao = l.aut;
        f.Bandeira = l.bdn;
        f.Adquirente = l.adq;
        f.NumeroDocumento = l.nro_nf;
        f.CNPJ = m_sat->Config.emit_CNPJ;
        f.ImpressaoFiscal = m_escpos->GerarImpressaoFiscalMFe(&m_sat->CFe);
        std::unique_ptr<TRetornoRespostaFiscal> r(m_integrador->RespostaFiscal(f));
        // Without a reply the line keeps its MOP_IDR and the next one is tried. An exception from
        // the exchange ends the loop instead.
        if (!r)
            continue;
        {
            TransactionGuard guard(Conexao);
            FbStatement u(guard.transaction(), QStringLiteral("update MOVIMENTOPARCELAS set MOP_IDR = ? where MOP_MOV = ? and MOP_NRO = ?"));
            // An id longer than 100 characters is cut, so the stored value can be shorter than the
            // one in the saved reply.
            u.setParam(0, r->IdRespostaFiscal.left(100));
            u.setParam(1, l.mov);
            u.setParam(2, l.nro);
            u.execute();
            guard.commit();
        }
        // The copies mirror what was committed.
        SalvaXmlMFE(f.AsXMLString(), QStringLiteral("RespostaFiscal"));
        SalvaXmlMFE(r->XML(), QStringLiteral("RetornoRespostaFiscal"));
    }
}

// Answers a single payment without the database: the caller stores the returned id, which is not
// cut here. ChaveAcesso, the card brand, the acquirer and the print text are not filled, unlike in
// MFERespostaFiscal. There is no MFe() test either, so the caller decides whether to call it.
QString TCFeSAT::MFERespostaFiscalPagamento(int IdPagamento, const QString &Nsu, const QString &Autorizacao,
                                            const QString &Documento)
{
    TRespostaFiscal f;
    f.ChaveAcessoValidador = m_ini.segredo("EdtChaveAcessoValidador_Text");
    f.IDFila = IdPagamento;
    f.Nsu = Nsu;
    f.NumerodeAprovacao = Autorizacao;
    f.NumeroDocumento = Documento;
    f.CNPJ = m_sat->Config.emit_CNPJ;
    std::unique_ptr<TRetornoRespostaFiscal> r(m_integrador->RespostaFiscal(f));
    if (!r)
        return {};
    SalvaXmlMFE(f.AsXMLString(), QStringLiteral("RespostaFiscal"));
    SalvaXmlMFE(r->XML(), QStringLiteral("RetornoRespostaFiscal"));
    return r->IdRespostaFiscal;
}

// Judges by the serial number the device reports: it must parse as a whole number above zero.
// "000123456" gives true; an empty text, letters or only zeros give false.
bool TCFeSAT::MFEAtivo()
{
    Dispositivo();
    m_sat->ConsultarStatusOperacional();
    bool ok = false;
    const qint64 serie = m_sat->Status.NSERIE.trimmed().toLongLong(&ok);
    return ok && serie > 0;
}
