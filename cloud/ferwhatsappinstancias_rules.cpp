#include <cloud/ferwhatsappinstancias_rules.h>

#include <core/fbdatabase.h>

#include <algorithm>
#include <utility>

TFrmFerWhatsAppInstanciasRules::TFrmFerWhatsAppInstanciasRules(FbDatabase &db, QString contrato, int filial,
                                                               TControllerApiWhatsApp controller)
    : m_db(db), m_contrato(std::move(contrato)), m_filial(filial), m_controller(std::move(controller))
{
}

QList<TLinhaInstanciaWhatsApp> TFrmFerWhatsAppInstanciasRules::Instancias(const QStringList &nomes) const
{
    QList<TLinhaInstanciaWhatsApp> linhas;
    const std::vector<TItemDTO> hub = m_controller.api().BuscaInstancias(m_contrato).Items;
    if (!nomes.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral(":N%1").arg(i);
        FbTransaction t(m_db, true, true);
        FbStatement s(t, QStringLiteral("SELECT W.WAP_COD, W.WAP_FIL, F.FIL_APE FROM WHATSAPP W LEFT JOIN FILIAL F ON "
                                        "F.FIL_COD = W.WAP_FIL WHERE W.WAP_STS = 'A' AND W.WAP_COD IN (%1)")
                             .arg(marcas.join(QStringLiteral(", "))));
        for (int i = 0; i < nomes.size(); ++i)
            s.setParam(QStringLiteral("N%1").arg(i), nomes.at(i));
        s.execute();
        while (s.next()) {
            TLinhaInstanciaWhatsApp l;
            l.INSTANCIA_NOME = s.value(0).toString();
            l.FILIAL_CODIGO = s.value(1).toInt();
            l.FILIAL_NOME = s.value(2).toString();
            l.INSTANCIA_APELIDO = l.INSTANCIA_NOME.mid(17);
            linhas << l;
        }
        s.close();
        t.commit();
        // In the caller's order, as the instances were offered.
        std::stable_sort(linhas.begin(), linhas.end(), [&](const auto &a, const auto &b) {
            return nomes.indexOf(a.INSTANCIA_NOME) < nomes.indexOf(b.INSTANCIA_NOME);
        });
    }
    for (const TItemDTO &i : hub) {
        // Only this program's instances of the shop's own contract: another contract's instance
        // may carry the same nickname and branch.
        if (i.instanceName.mid(9, 3) != QLatin1String("ERP") || i.instanceName.left(8) != m_contrato)
            continue;
        auto linha = std::find_if(linhas.begin(), linhas.end(),
                                  [&](const TLinhaInstanciaWhatsApp &l) { return l.INSTANCIA_NOME == i.instanceName; });
        if (linha == linhas.end() || i.status != QLatin1String("open"))
            continue;
        linha->CONECTADO_NUMERO = TControllerApiWhatsApp::numeroDoDono(i.owner);
        linha->CONECTADO_NOME = i.profileName;
    }
    return linhas;
}

QStringList TFrmFerWhatsAppInstanciasRules::InstanciasDoMovimento(int movimento) const
{
    QStringList nomes;
    FbTransaction t(m_db, true, true);
    FbStatement s(t, QStringLiteral("SELECT DISTINCT WAU_WAP FROM WHATSAPPAUTENTICACAO WHERE WAU_MOV = :MOV"));
    s.setParam(QStringLiteral("MOV"), movimento);
    s.execute();
    while (s.next())
        nomes << s.value(0).toString();
    s.close();
    t.commit();
    return nomes;
}

QList<TLinhaEnvioWhatsApp> TFrmFerWhatsAppInstanciasRules::Envios(int movimento, const QString &instancia) const
{
    QList<TLinhaEnvioWhatsApp> envios;
    FbTransaction t(m_db, true, true);
    FbStatement s(t, QStringLiteral("SELECT WAU_COD, WAU_FIL, WAU_MOV, WAU_WAP, WAU_MID, WAU_DTE, WAU_FON, WAU_APE, "
                                    "CASE WAU_STS WHEN 'P' THEN 'Pendente' WHEN 'S' THEN 'Sucesso' ELSE 'Falha' END, "
                                    "CASE WAU_WDT WHEN 1 THEN 'VENDA' WHEN 2 THEN 'NOTA FISCAL' WHEN 3 THEN "
                                    "'BOLETO BANCARIO' ELSE '' END FROM WHATSAPPAUTENTICACAO WHERE WAU_MOV = :MOV "
                                    "AND WAU_WAP = :WAP ORDER BY WAU_COD"));
    s.setParam(QStringLiteral("MOV"), movimento);
    s.setParam(QStringLiteral("WAP"), instancia);
    s.execute();
    while (s.next()) {
        TLinhaEnvioWhatsApp e;
        e.WAU_COD = s.value(0).toInt();
        e.WAU_FIL = s.value(1).toInt();
        e.WAU_MOV = s.value(2).toInt();
        e.WAU_WAP = s.value(3).toString();
        e.WAU_MID = s.value(4).toString();
        e.WAU_DTE = s.value(5).toDateTime();
        e.WAU_FON = s.value(6).toString();
        e.WAU_APE = s.value(7).toString();
        e.WAU_STS = s.value(8).toString().trimmed();
        e.WAU_WDT = s.value(9).toString().trimmed();
        envios << e;
    }
    s.close();
    t.commit();
    return envios;
}

QString TFrmFerWhatsAppInstanciasRules::AtualizaEnvio(TLinhaEnvioWhatsApp &envio) const
{
    if (envio.WAU_STS != QLatin1String("Pendente"))
        return {};
    TParametros p;
    p.FConexao = &m_db;
    p.FContrato = m_contrato;
    p.FSistema = QStringLiteral("VIDURID");
    p.FFilial = m_filial;
    p.FModulo = 99;
    p.FMovimento = envio.WAU_MOV;
    p.FMensagemID = envio.WAU_MID;
    QString status = m_controller.getStatusMensagem(p);
    if (status.isEmpty())
        return {};
    if (status == QLatin1String("S"))
        status = QStringLiteral("Sucesso");
    else if (status == QLatin1String("E"))
        status = QStringLiteral("Erro");
    envio.WAU_STS = status;
    return status;
}
