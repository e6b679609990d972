#include <core/conexaomatriz.h>

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

bool MatrizDesligada()
{
    const TIniFile ini(TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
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

std::unique_ptr<FbDatabase> ConectaMatriz(FbDatabase &local, bool mensagens)
{
    if (MatrizDesligada()) {
        if (mensagens)
            Messages::information(kSemAcesso + QStringLiteral("\rMatriz inacessível nas propriedades!"));
        return nullptr;
    }
    try {
        const QString servidor = propriedade(local, "PRS_IPS");
        const QString banco = propriedade(local, "PRS_IPB");
        TSistema::GetInstance()->SetAutenticaSYSDBA(propriedade(local, "PRS_ASS", true) == QLatin1String("S"));
        // Without its own address the head office would be asked of the maker's cloud service,
        // which this station does not reach.
        if (servidor.isEmpty() || banco.isEmpty())
            throw PdvError(QStringLiteral("Endereço da matriz não informado nas propriedades."));
        FbConnectParams p;
        p.database = servidor + QLatin1Char(':') + banco;
        p.password = TSistema::GetInstance()->SenhaSYSDBA();
        auto matriz = std::make_unique<FbDatabase>();
        matriz->attach(p);
        return matriz;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Matriz: sem conexão:" << errorText(e);
        if (mensagens)
            Messages::information(kSemAcesso + QStringLiteral("\rPor favor, tente mais tarde! \r") + errorText(e));
        return nullptr;
    }
}
