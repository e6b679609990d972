#include <payment/controllerpix.h>

#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/machineaddress.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

QString texto_pix(const FbStatement &q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); }

} // namespace

TVOConta TDAOConta::GetContaById(int codigo) const
{
    TVOConta c;
    FbTransaction tr(m_db, true, true);
    FbStatement q(tr, QStringLiteral(
                          "select CTA_COD, SPC_UID, CTA_BCO, CTA_AGE, CTA_NRO, CTA_DIG, SPC_IDC, SPC_KEY, SPC_SEC, "
                          "SPC_DTC, SPC_CHA, SPC_STS, SPC_SUB, SPC_ATU, SPC_TIP, ZOV_USU, ZOV_SEN from CONTA "
                          "left join CONTRATOZOVCONTAS on SPC_CTA = CTA_COD "
                          "left join CONTRATOZOV on ZOV_COD = SPC_ZOV where CTA_COD = ?"));
    q.setParam(0, codigo);
    q.execute();
    if (!q.next())
        return c;
    c.Codigo = q.value(0).toInt();
    c.Id = texto_pix(q, 1);
    c.Banco = q.value(2).toInt();
    c.Agencia = q.value(3).toInt();
    c.NumeroConta = texto_pix(q, 4);
    c.DigitoVerificador = texto_pix(q, 5);
    c.IdCliente = texto_pix(q, 6);
    c.KeyCliente = texto_pix(q, 7);
    c.SecretCliente = texto_pix(q, 8);
    c.DataCadatro = q.value(9).toDateTime();
    c.ChavePix = texto_pix(q, 10);
    c.Status = texto_pix(q, 11);
    c.ChaveSubstituta = texto_pix(q, 12);
    c.DataAtualizado = q.value(13).toDateTime();
    c.TipoConta = texto_pix(q, 14);
    c.UsuarioContrato = texto_pix(q, 15);
    c.SenhaContrato = texto_pix(q, 16);
    return c;
}

namespace {

QList<TVOPix> lePagosPix(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    FbStatement q(db.readTransaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        q.setParam(i, params.at(i));
    q.execute();
    QList<TVOPix> r;
    while (q.next()) {
        TVOPix p;
        p.Id = q.value(0).toString().trimmed();
        p.Conta = q.value(1).toInt();
        p.Valor = q.value(2).value<Currency>();
        p.Status = q.value(3).toString().trimmed();
        p.Movimento = q.value(4).toInt();
        r << p;
    }
    return r;
}

} // namespace

QList<TVOPix> TDAOPix::Pagos(int movimento) const
{
    return lePagosPix(m_db, QStringLiteral("select MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV from MOVIMENTOPIX "
                                           "where MPX_MOV = ? and MPX_STS = ? order by MPX_UID"),
                      {movimento, kLiquidado});
}

QList<TVOPix> TDAOPix::PagosSemVenda() const
{
    return lePagosPix(m_db,
                      QStringLiteral("select MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV from MOVIMENTOPIX "
                                     "left join MOVIMENTO on MOV_COD = MPX_MOV where MPX_STS = ? "
                                     "and MPX_MOV is not null and (MOV_COD is null or MOV_DTF is null "
                                     "or MOV_SIT = 'C' or not exists (select 1 from MOVIMENTOPARCELAS "
                                     "where MOP_MOV = MPX_MOV and MOP_IPX = MPX_UID)) order by MPX_UID"),
                      {kLiquidado});
}

QList<TVOPix> TDAOPix::Ativos(int movimento) const
{
    if (movimento > 0)
        return lePagosPix(m_db,
                          QStringLiteral("select MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV from MOVIMENTOPIX "
                                         "where MPX_STS = ? and MPX_MOV = ? order by MPX_UID"),
                          {kAtivo, movimento});
    return lePagosPix(m_db,
                      QStringLiteral("select MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV from MOVIMENTOPIX "
                                     "where MPX_STS = ? and MPX_MOV is not null order by MPX_UID"),
                      {kAtivo});
}

QString TDAOPix::AvisoPagosSemVenda(const QList<TVOPix> &pagos)
{
    if (pagos.isEmpty())
        return {};
    QStringList linhas;
    for (const TVOPix &p : pagos)
        linhas << QStringLiteral("Cobrança %1 - R$ %2 - venda %3")
                      .arg(p.Id, FormatFloat(QStringLiteral(",0.00"), p.Valor))
                      .arg(p.Movimento);
    return QStringLiteral("Existe pagamento PIX recebido sem venda gravada, verifique com o cliente!\r")
           + linhas.join(QStringLiteral("\r"));
}

void TDAOPix::Grava(const TVOPix &pix)
{
    TransactionGuard guard(m_db);
    FbStatement q(guard.transaction(),
                  QStringLiteral("insert into MOVIMENTOPIX (MPX_UID, MPX_CTA, MPX_VLR, MPX_NOM, MPX_INC, MPX_STS, "
                                 "MPX_MAC, MPX_MOV) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    q.setParam(0, pix.Id);
    q.setParam(1, pix.Conta);
    q.setParam(2, QVariant::fromValue(pix.Valor));
    q.setParam(3, pix.NomeCliente.left(100));
    q.setParam(4, pix.InscricaoCliente.left(20));
    q.setParam(5, pix.Status.left(30));
    q.setParam(6, GetMacAddress());
    q.setParam(7, pix.Movimento > 0 ? QVariant(pix.Movimento) : QVariant());
    q.execute();
    guard.commit();
}

void TDAOPix::Atualiza(const TVOPix &pix)
{
    TransactionGuard guard(m_db);
    FbStatement q(guard.transaction(),
                  QStringLiteral("update MOVIMENTOPIX set MPX_CTA = ?, MPX_VLR = ?, MPX_NOM = ?, MPX_INC = ?, "
                                 "MPX_STS = ?, MPX_MAC = ? where MPX_UID = ?"));
    q.setParam(0, pix.Conta);
    q.setParam(1, QVariant::fromValue(pix.Valor));
    q.setParam(2, pix.NomeCliente.left(100));
    q.setParam(3, pix.InscricaoCliente.left(20));
    q.setParam(4, pix.Status.left(30));
    q.setParam(5, GetMacAddress());
    q.setParam(6, pix.Id);
    q.execute();
    guard.commit();
}

TControllerPix::TControllerPix(FbDatabase &db, RuzevSpeedConfig config) : m_db(db), m_config(std::move(config)) {}

TRuzevSpeedParametro TControllerPix::Parametro(int conta)
{
    const TVOConta c = TDAOConta(m_db).GetContaById(conta);
    TRuzevSpeedParametro p;
    p.Usuario = c.UsuarioContrato;
    p.Senha = c.SenhaContrato;
    p.ContaId = c.Id;
    p.Token = TEndpointAuth(m_config).Auth(p);
    return p;
}

QString TControllerPix::Criar(const TVOPix &pix)
{
    TRuzevSpeedParametro p = Parametro(pix.Conta);
    p.Pix = pix;
    TVOPix criado = TEndpointPix(m_config).Criar(p);
    // The charge is stored with its sale as soon as it exists, so a paid one is never lost.
    criado.Movimento = pix.Movimento;
    if (!criado.Id.isEmpty())
        TDAOPix(m_db).Grava(criado);
    return criado.Id;
}

TVOPix TControllerPix::BuscarPorId(const QString &id, int conta)
{
    TRuzevSpeedParametro p = Parametro(conta);
    p.Pix.Id = id;
    p.Pix.Conta = conta;
    QByteArray resposta;
    const TVOPix lido = TEndpointPix(m_config).Buscar(p, &resposta);
    if (lido.Id.isEmpty())
        return lido;
    if (!lido.Erros.isEmpty() && !m_config.arquivoLog.isEmpty()) {
        const QString arquivo = m_config.arquivoLog;
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(resposta);
    }
    TDAOPix(m_db).Atualiza(lido);
    return lido;
}

int TControllerPix::ReleAtivos(int movimento)
{
    int pagos = 0;
    for (const TVOPix &a : TDAOPix(m_db).Ativos(movimento)) {
        try {
            if (BuscarPorId(a.Id, a.Conta).Status == TDAOPix::kLiquidado) {
                ++pagos;
                qWarning().noquote() << "PIX: cobrança" << a.Id << "da venda" << a.Movimento
                                     << "paga depois de fechada a tela do pagamento";
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "PIX: cobrança" << a.Id << "da venda" << a.Movimento
                                 << "não consultada:" << errorText(e);
        }
    }
    return pagos;
}

TVOPix TControllerPix::CriareConsultar(const TVOPix &pix)
{
    const QString id = Criar(pix);
    // Reading an empty id only asks the provider for an error: a charge not created ends here.
    if (id.isEmpty())
        throw PdvError(QStringLiteral("Não foi possível se conectar a RuzevSpeed.\nO pix não foi gerado."));
    return BuscarPorId(id, pix.Conta);
}
