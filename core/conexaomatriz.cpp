#include <core/conexaomatriz.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlcomando.h>
#include <core/sqlliteral.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

bool MatrizDesligada(const TSistema &sistema)
{
    const TIniFile ini(sistema.GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
    return ini.ReadString(QStringLiteral("Configura Impressora"), QStringLiteral("ChkMatrizOFF_Checked"),
                          QStringLiteral("True"))
               .trimmed()
               .compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
}

namespace {

const QString kSemAcesso = QStringLiteral("Não foi possível acessar o servidor na matriz!");

QString propriedade(FbDatabase &local, const char *codigo, bool caracter = false)
{
    FbStatement q(local.readTransaction(),
                  caracter ? QStringLiteral("select PRP_CHA from PROPRIEDADE where PRP_COD = ?")
                           : QStringLiteral("select PRP_STR from PROPRIEDADE where PRP_COD = ?"));
    q.setParam(0, QString::fromLatin1(codigo));
    q.execute();
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

QString EnderecoServidorMatriz(FbDatabase &local)
{
    const std::function<QString()> &nuvem = TFrmDM::Factories().ipMatriz;
    if (!nuvem)
        PDV_SERVICO_AUSENTE("endereço da matriz na nuvem");
    return EnderecoMatrizComPorta(nuvem(), local.params().database);
}

QString EnderecoMatrizComPorta(const QString &resposta, const QString &bancoLocal)
{
    QString endereco = resposta.trimmed();
    // The head office listens on the port this station's own server uses.
    const qsizetype porta = bancoLocal.indexOf(QLatin1String("/305"));
    if (!endereco.isEmpty() && !endereco.contains(QLatin1String("/305")) && porta >= 0)
        endereco += bancoLocal.mid(porta, 5);
    return endereco;
}

namespace {

// The head office as its administrator: the installation's password, else the server's default.
std::unique_ptr<FbDatabase> administrador(const TSistema &sistema, FbConnectParams p)
{
    p.user = QStringLiteral("SYSDBA");
    p.role.clear();
    auto db = std::make_unique<FbDatabase>();
    try {
        p.password = sistema.SenhaSYSDBA();
        db->attach(p);
    } catch (const std::exception &) {
        // The installation's server password is the next one to try; its failure goes to the caller.
        p.password = installationCredential(InstallationCredential::SysdbaPasswordServer);
        db->attach(p);
    }
    return db;
}

} // namespace

std::unique_ptr<FbDatabase> ConectaMatriz(TSistema &sistema, FbDatabase &local, bool mensagens)
{
    if (MatrizDesligada(sistema)) {
        if (mensagens)
            Messages::information(kSemAcesso + QStringLiteral("\rMatriz inacessível nas propriedades!"));
        return nullptr;
    }
    try {
        const QString servidor = propriedade(local, "PRS_IPS");
        const QString banco = propriedade(local, "PRS_IPB");
        sistema.SetAutenticaSYSDBA(propriedade(local, "PRS_ASS", true) == QLatin1String("S"));
        int filial = 0;
        {
            FbStatement q(local.readTransaction(),
                          QStringLiteral("select PRP_INT from PROPRIEDADE where PRP_COD = 'PRS_COD'"));
            q.execute();
            filial = q.next() ? q.value(0).toInt() : 0;
        }
        FbConnectParams p;
        p.database = (servidor.isEmpty() ? EnderecoServidorMatriz(local) : servidor) + QLatin1Char(':') + banco;
        // The station's own user of the head office, made there the first time it is missing.
        const QString usuario = QStringLiteral("PDV") + QString::number(filial);
        for (int tentativa = 1;; ++tentativa) {
            try {
                {
                    const std::unique_ptr<FbDatabase> adm = administrador(sistema, p);
                    Sql::executa(*adm, QStringLiteral("GRANT RDB$ADMIN TO ") + usuario);
                    adm->detach();
                }
                FbConnectParams estacao = p;
                estacao.user = usuario;
                estacao.password = sistema.SenhaSYSDBALoja();
                estacao.role = QStringLiteral("RDB$ADMIN");
                auto matriz = std::make_unique<FbDatabase>();
                matriz->attach(estacao);
                return matriz;
            } catch (const std::exception &e) {
                if (tentativa >= 2)
                    throw;
                qWarning().noquote() << "Matriz: usuário" << usuario << "não conectou; será criado:" << errorText(e);
                const std::unique_ptr<FbDatabase> adm = administrador(sistema, p);
                Sql::executa(*adm, QStringLiteral("CREATE USER ") + usuario + QStringLiteral("   PASSWORD ")
                                       + SqlLiteral::quote(sistema.SenhaSYSDBALoja()) + QStringLiteral("  FIRSTNAME ")
                                       + SqlLiteral::quote(QStringLiteral("ORVA PDV")) + QStringLiteral("   LASTNAME ")
                                       + SqlLiteral::quote(QStringLiteral("LOJA ") + QString::number(filial))
                                       + QStringLiteral(" GRANT ADMIN ROLE;"));
                adm->detach();
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Matriz: sem conexão:" << errorText(e);
        if (mensagens)
            Messages::information(kSemAcesso + QStringLiteral("\rPor favor, tente mais tarde! \r") + errorText(e));
        return nullptr;
    }
}
