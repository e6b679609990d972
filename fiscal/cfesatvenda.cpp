/*
 * Turns a stored counter sale into a CF-e and files the result as its fiscal note. Emite reads the
 * issuer record, gives back the note the sale already has, or lets Venda build the model from the
 * sale's rows, sends it through TCFeSAT and stores the answer. Reading is committed before the
 * device is called and writing starts after it answers, so no transaction opened here spans the
 * call. A missing issuer record or a refusal comes back as a Failure; a database error after issue
 * is logged with the key and thrown on.
 */
#include <fiscal/cfesatvenda.h>

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>

namespace {

// The payment form of an instalment line as the CF-e names it.
TfisCodigoMP cfeVendaFormaPagamento(int fpa)
{
    // Codes outside 1 to 4, such as the 0 an empty MOP_FPA converts to, fall to mpOutros.
    switch (fpa) {
    case 1: return mpDinheiro;
    case 2: return mpCheque;
    case 3: return mpCartaodeCredito;
    case 4: return mpCreditoLoja;
    default: return mpOutros;
    }
}

} // namespace

TCFeSATVenda::TCFeSATVenda(FbDatabase &db, TCFeSATInstalacao instalacao, ReportDevice *dispositivo)
    : m_db(db), m_instalacao(std::move(instalacao)), m_dispositivo(dispositivo)
{
}

bool TCFeSATVenda::EstacaoSAT(const QString &arquivoIni)
{
    // Both settings must hold: a library path of blanks counts as empty, and the issuer record's
    // code must be above 0.
    const TCFeSATIni ini(arquivoIni);
    return !ini.texto("edtCaminhoDLLSAT_Text").trimmed().isEmpty() && ini.inteiro("EdtDocFiscalCfe_Text", 0) > 0;
}

TCfeVenda TCFeSATVenda::Venda(int MOV_COD, bool regimeNormal)
{
    TCfeVenda v;
    FbTransaction tr(m_db, true, true);
    Currency soma;
    {
        // The coalesce keeps items whose MOI_SIT is null, since null <> 'C' is not true in SQL.
        // The order by MOI_COD gives nItem the same numbering on each build.
        FbStatement it(tr, QStringLiteral("select PRO_CCP, PRO_NOM, PRO_CFI, PRO_UND, PRO_TRI, PRO_ICM, MOI_QTD, MOI_PRU "
                                          "from MOVIMENTOITENS join PRODUTO on PRO_COD = MOI_PRO "
                                          "where MOI_MOV = ? and coalesce(MOI_SIT, '') <> 'C' order by MOI_COD"));
        it.setParam(0, MOV_COD);
        it.execute();
        int n = 0;
        while (it.next()) {
            TCfeProduto p;
            p.nItem = ++n;
            p.PRO_CCP = it.value(0).toString().trimmed();
            p.PRO_NOM = it.value(1).toString().trimmed();
            p.PRO_CFI = QString(it.value(2).toString()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
            p.PRO_UND = it.value(3).toString().trimmed().isEmpty() ? QStringLiteral("UN") : it.value(3).toString().trimmed();
            p.SAT_CFO = QStringLiteral("5102");
            p.PRO_QTD = Currency::fromVariant(it.value(6));
            p.PRO_VLR = Currency::fromVariant(it.value(7));
            const QString tri = it.value(4).toString().trimmed().toUpper();
            if (regimeNormal) {
                p.ICMS_CST = tri == QLatin1String("S") ? cst60 : tri == QLatin1String("I") ? cst40
                           : tri == QLatin1String("N") ? cst41 : cst00;
                if (p.ICMS_CST == cst00)
                    p.ICMS_ICMS = Currency::fromVariant(it.value(5));
            } else {
                p.ICMS_CSOSN = tri == QLatin1String("S") ? csosn500 : csosn102;
            }
            p.PIS_CST = pis49;
            p.COFINS_CST = cof49;
            // Each line is rounded before it is added: 3 x 0.333 = 0.999 counts as 1.00. Emite's
            // fallback total rounds the same way, so the two sums agree.
            soma = soma + (p.PRO_QTD * p.PRO_VLR).roundTo(2);
            v.Produtos << p;
        }
        it.close();
    }
    {
        FbStatement cab(tr, QStringLiteral("select MOV_TOT, MOV_TPC, MOV_INC from MOVIMENTO where MOV_COD = ?"));
        cab.setParam(0, MOV_COD);
        cab.execute();
        if (cab.next()) {
            const Currency total = Currency::fromVariant(cab.value(0));
            // With items adding to 100, a header total of 95 gives a discount of 5; a total of 103
            // puts the surcharge of 3 on the first item, which is why there must be one.
            if (total < soma)
                v.TotalDesconto = soma - total;
            else if (total > soma && !v.Produtos.isEmpty())
                v.Produtos.first().PRO_VLD = total - soma;
            // The buyer's document when the sale names a person or a company.
            const QString doc = QString(cab.value(2).toString()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
            // Eleven digits make a CPF and fourteen a CNPJ; any other length leaves the buyer
            // unnamed.
            if (doc.size() == 11 || doc.size() == 14)
                v.CNPJCPF = doc;
        }
        cab.close();
    }
    {
        FbStatement pa(tr, QStringLiteral("select MOP_FPA, MOP_VLR from MOVIMENTOPARCELAS where MOP_MOV = ? order by MOP_NRO"));
        pa.setParam(0, MOV_COD);
        pa.execute();
        while (pa.next()) {
            TCfePagto p;
            p.Forma = cfeVendaFormaPagamento(pa.value(0).toInt());
            p.Valor = Currency::fromVariant(pa.value(1));
            v.Pagamento << p;
        }
        pa.close();
    }
    tr.commit();
    return v;
}

Result<int> TCFeSATVenda::Emite(int MOV_COD)
{
    const TCFeSATIni ini;
    const int dof = ini.inteiro("EdtDocFiscalCfe_Text", 0);
    QString inf, ine, osf;
    QByteArray logo;
    int existente = 0;
    {
        FbTransaction tr(m_db, true, true);
        FbStatement d(tr, QStringLiteral("select DOF_INF, DOF_INE, DOF_OSF, DOF_LGM from DOCUMENTOFISCAL where DOF_COD = ?"));
        d.setParam(0, dof);
        d.execute();
        const bool achou = d.next();
        if (achou) {
            inf = d.value(0).toString().trimmed();
            ine = d.value(1).toString().trimmed();
            osf = d.value(2).toString().trimmed();
            logo = d.isNull(3) ? QByteArray() : d.value(3).toByteArray();
        }
        d.close();
        // A note row without a key does not count as issued, so such a sale still goes to the
        // device.
        FbStatement n(tr, QStringLiteral("select first 1 NFS_COD from NOTAFISCAL where NFS_MOV = ? and NFS_MOD = '59' "
                                         "and NFS_CHA is not null"));
        n.setParam(0, MOV_COD);
        n.execute();
        if (n.next())
            existente = n.value(0).toInt();
        n.close();
        tr.commit();
        if (!achou)
            return Failure(QStringLiteral("Documento fiscal do CF-e (%1) não encontrado, favor verificar!").arg(dof));
    }
    if (existente)
        return existente;

    TCFeSAT sat(inf, ine, osf, QImage::fromData(logo), MOV_COD, m_instalacao, TCFeSATIni::Arquivo(), m_dispositivo);
    // The wrapper is made first because the tax regime that decides between CST and CSOSN is read
    // from its configuration.
    const TCfeVenda venda = Venda(MOV_COD, sat.PdvSAT().Config.emit_cRegTrib == RTRegimeNormal);
    const QString resposta = sat.EnviaCfe(sat.carregaXML(venda));
    // A refusal is told by the answer's first word; nothing has been written to the database by
    // then.
    if (resposta.startsWith(QLatin1String("Erro")))
        return Failure(resposta);

    const TCFe &cfe = sat.PdvSAT().CFe;
    const QString chave = QString(cfe.infCFe.ID).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    try {
        TransactionGuard g(m_db);
        FbTransaction &tr = g.transaction();
        // The code is drawn before the insert because the later statements of this transaction
        // refer to the note by it.
        const int nfs = int(tr.generatorValue(QStringLiteral("GEN_NFS_COD")));
        FbStatement ins(tr, QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_MOV, NFS_DTE, NFS_CHA, "
                                           "NFS_STS, NFS_TGN, NFS_TON) values (?, ?, '59', ?, ?, ?, '3', '1', ?)"));
        ins.setParam(0, nfs);
        ins.setParam(1, dof);
        ins.setParam(2, MOV_COD);
        ins.setParam(3, cfe.ide.dEmi().isValid() ? cfe.ide.dEmi() : QDate::currentDate());
        ins.setParam(4, chave);
        // The device's total, else the sale's as sent.
        Currency total = cfe.Total.vCFe;
        // The fallback gives the header's total back: items of 100 with a surcharge of 3 make 103,
        // and with a discount of 5 make 95.
        if (total == Currency()) {
            for (const TCfeProduto &p : venda.Produtos)
                total = total + (p.PRO_QTD * p.PRO_VLR).roundTo(2) + p.PRO_VLD;
            total = total - venda.TotalDesconto;
        }
        ins.setParam(5, QVariant::fromValue(total));
        ins.execute();
        // The note's number is the CF-e's, not the issuer record's sequence.
        FbStatement nro(tr, QStringLiteral("update NOTAFISCAL set NFS_NRO = ? where NFS_COD = ?"));
        nro.setParam(0, cfe.ide.nCFe);
        nro.setParam(1, nfs);
        nro.execute();
        // The SAT's serial number goes with the note: the CF-e's e-mail quotes it.
        FbStatement xml(tr, QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_NSE) values (?, ?, ?)"));
        xml.setParam(0, nfs);
        xml.setParam(1, resposta);
        // A serial number of 0 is stored as null.
        xml.setParam(2, cfe.ide.nserieSAT ? QVariant(QString::number(cfe.ide.nserieSAT)) : QVariant());
        xml.execute();
        FbStatement mov(tr, QStringLiteral("update MOVIMENTO set MOV_NTF = ? where MOV_COD = ?"));
        mov.setParam(0, nfs);
        mov.setParam(1, MOV_COD);
        mov.execute();
        // Committed before the validator is called, whose errors have their own catch: reaching
        // the outer one would report a stored note as not stored.
        g.commit();
        // The card validator's answers follow the stored note; a failure leaves the lines to answer again.
        try {
            sat.MFERespostaFiscal(m_db, nfs);
        } catch (const std::exception &e) {
            qWarning().noquote() << "CF-e" << chave << ": resposta fiscal ao validador não enviada:" << errorText(e);
        }
        return nfs;
    } catch (const std::exception &e) {
        // The device has issued it: the shop must find the key to store it by hand.
        qWarning().noquote() << "CF-e" << chave << "da venda" << MOV_COD << "emitido e não gravado:" << errorText(e);
        // Thrown on rather than turned into a Failure, so the caller can tell an issued but
        // unstored CF-e from a refusal.
        throw;
    }
}
