/*
 * Reads the station's cheque settings from its INI file into a fresh TOpcoesCheque, with a default
 * for each missing key.
 */
#include <core/opcoescheque.h>

#include <core/inifile.h>
#include <core/sistema.h>

TOpcoesCheque TOpcoesCheque::Estacao(const TSistema &sistema)
{
    const TIniFile estacao(sistema.GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini"));
    const QString secao = QStringLiteral("Propriedade Sistema");
    TOpcoesCheque o;
    // The index is stored as read, without a check that it is one of the Modelo values.
    o.modelo = estacao.ReadInteger(secao, QStringLiteral("CBImpressoraCheque_ItemIndex"), 0);
    o.localImpressora = estacao.ReadString(secao, QStringLiteral("CBLocalImpCheque_Text"), QString()).trimmed();
    o.leitoraCMC7 = estacao.ReadString(secao, QStringLiteral("ChkLeitoraCMC7_Checked"), QStringLiteral("False"))
                        .trimmed()
                        .compare(QLatin1String("True"), Qt::CaseInsensitive)
                    == 0;
    return o;
}
