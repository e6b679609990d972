#include <registrations/validacliente.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

TValidaCliente::TValidaCliente(const TClientDataSet &propriedade, ConectaMatrizFn conectaMatriz)
    : m_prop(propriedade), m_conectaMatriz(std::move(conectaMatriz))
{
}

bool TValidaCliente::consulta() const
{
    const Propriedades p(m_prop);
    return p.texto(QStringLiteral("PRS_ACHD")).trimmed() != QLatin1String("N")
        && p.texto(QStringLiteral("PRS_APIW")).trimmed() != QLatin1String("S");
}

QString TValidaCliente::TextoContagem(int total, int devolvidos)
{
    return QStringLiteral("Total emitido(s): ") + QString::number(total) + QLatin1Char('\r')
         + QStringLiteral("Total devolvido(s): ") + QString::number(devolvidos);
}

bool TValidaCliente::conta(const QString &tipo, const QString &inscricao, int &total, int &devolvidos)
{
    total = devolvidos = 0;
    if (inscricao.trimmed().isEmpty() || !m_conectaMatriz)
        return false;
    const std::unique_ptr<FbDatabase> matriz = m_conectaMatriz();
    if (!matriz || !matriz->isAttached())
        return false;
    try {
        FbStatement st(matriz->readTransaction(),
                       QStringLiteral("select count(*), "
                                      "coalesce(sum(case when CHQ_STS = 3 and CHQ_DAC is null then 1 else 0 end), 0) "
                                      "from CHEQUE join COLABORADOR on COL_COD = CHQ_COL "
                                      "where COL_TIP = ? and COL_INF = ?"));
        st.setParam(0, tipo.trimmed());
        st.setParam(1, inscricao.trimmed());
        st.execute();
        if (st.next()) {
            total = st.value(0).toInt();
            devolvidos = st.value(1).toInt();
        }
    } catch (const std::exception &e) {
        // A head office that does not answer is no objection; the log keeps why.
        qWarning().noquote() << "Matriz: cheques devolvidos de" << inscricao.trimmed() << "não consultados:"
                             << errorText(e);
        total = devolvidos = 0;
        return false;
    }
    return true;
}

bool TValidaCliente::ChequesDevolvidos(const QString &Tipo, const QString &Inscricao, int &total, int &devolvidos)
{
    total = devolvidos = 0;
    if (!consulta())
        return true;
    conta(Tipo, Inscricao, total, devolvidos);
    m_total = total;
    m_devolvidos = devolvidos;
    return devolvidos == 0;
}

bool TValidaCliente::ValidaChequeDevolvidoCliente(const QString &Tipo, const QString &Inscricao, bool Mensagem)
{
    if (Propriedades(m_prop).texto(QStringLiteral("PRS_ACHD")).trimmed() == QLatin1String("N"))
        return true;
    if (Inscricao == m_inscricaoCheque)
        return true;
    m_inscricaoCheque = Inscricao;
    int total = 0, devolvidos = 0;
    if (ChequesDevolvidos(Tipo, Inscricao, total, devolvidos))
        return true;
    if (Mensagem)
        Messages::information(QStringLiteral("Cliente com cheque(s) devolvido(s)!") + QLatin1Char('\r')
                              + TextoContagem(total, devolvidos));
    return false;
}

QString TValidaCliente::ValidaChequeDevolvidoEmitente(const QString &Tipo, const QString &Inscricao)
{
    if (!consulta())
        return {};
    int total = 0, devolvidos = 0;
    conta(Tipo, Inscricao, total, devolvidos);
    return devolvidos > 0 ? TextoContagem(total, devolvidos) : QString();
}
