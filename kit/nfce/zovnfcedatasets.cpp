/*
 * Keeps one layout set at a time and passes the note's filling, saving and lot to it. Choosing a
 * schema version or a dictionary replaces the whole set, so the version comes first, then the
 * dictionary, then the data. Access goes through one accessor that raises when no set exists.
 * Saving lets the set write the note into its lot, then runs the business rules that are switched
 * on, and takes the note out again if they raise.
 */
#include <kit/nfce/zovnfcedatasets.h>

#include <kit/nfce/zovnfcerules.h>

#include <core/check.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcelayouts.h>
#include <platform/fiscalxml/zovverudidu.h>

using namespace nfce;

TzovNFCeDataSets::TzovNFCeDataSets() : fActiveDSVersao(std::make_unique<Tzov_pl009g_NFCe>()) {}

TzovNFCeDataSets::~TzovNFCeDataSets() = default;

TzovNFCeCustomDataSet &TzovNFCeDataSets::ativo() const
{
    if (!fActiveDSVersao)
        throw EzovNFCeVersaoEsquemaInvalidaException(QStringLiteral("Nenhum layout de NFC-e ativo: informe a VersaoEsquema."), fDiretorioLogErro);
    return *fActiveDSVersao;
}

QStringList &TzovNFCeDataSets::LoteNFCe() { return ativo().LoteNFCe(); }

void TzovNFCeDataSets::SetVersaoEsquema(int aVersao)
{
    // Dropped before the check, so a refused version leaves no set, while fVersaoEsquema keeps its
    // former value and a later SetXMLDicionario builds that one.
    fActiveDSVersao.reset();
    if (aVersao < 0 || aVersao > int(pl_009o))
        throw EzovNFCeVersaoEsquemaInvalidaException::CreateFmt(
            QStringLiteral("Versão de esquema não suportada %s, o NFCeDataSets suporta apenas versões de esquema a partir de pl_006n"),
            {VersaoEsquemaToStr(TVersaoEsquema(aVersao))}, fDiretorioLogErro);
    fVersaoEsquema = TVersaoEsquema(aVersao);
    fActiveDSVersao = CriarLayout(fVersaoEsquema);
}

QString TzovNFCeDataSets::XMLDicionario() const { return fActiveDSVersao ? fActiveDSVersao->XMLDicionario() : QString(); }

void TzovNFCeDataSets::SetXMLDicionario(const QString &aArquivo)
{
    SetVersaoEsquema(int(fVersaoEsquema));
    fActiveDSVersao->SetXMLDicionario(aArquivo);
}

void TzovNFCeDataSets::SetDiretorioLogErro(const QString &aPasta)
{
    fDiretorioLogErro = aPasta;
    if (fActiveDSVersao)
        fActiveDSVersao->SetDiretorioLogErro(aPasta);
}

TXmlDataSetNFCe *TzovNFCeDataSets::Grupo(const char *aNome) const
{
    // With no set the dictionary name is empty too, so this gives null where ativo() would raise.
    if (XMLDicionario().isEmpty())
        return nullptr;
    return &ativo().FindDataSet(QLatin1String(aNome));
}

TzovNFCeXMLField &TzovNFCeDataSets::Campo(const QString &aGrupo, int aPosicao) const
{
    if (aGrupo.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("O Grupo deve ser informado para encontrar o campo desejado."), fDiretorioLogErro);
    if (!fActiveDSVersao || fActiveDSVersao->ListDataSets().empty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Não existem DataSets carregados. Verifique se o XMLDicionário foi informado."),
                                           fDiretorioLogErro);
    // Whole pairs are compared: group "B" at position 3 looks for "B=3" and does not stop at
    // "B=30". The first field in table order wins.
    const QString chave = aGrupo + QLatin1Char('=') + QString::number(aPosicao);
    for (const auto &t : fActiveDSVersao->ListDataSets()) {
        for (const auto &c : t->CamposXml()) {
            for (const QString &par : TzovVerUdidu::ParseString(c->Rec(), QStringLiteral(","))) {
                if (par.compare(chave, Qt::CaseInsensitive) == 0)
                    return *c;
            }
        }
    }
    throw EzovDataSetFieldNotFoundException::CreateFmt(QStringLiteral("Não foi encontrado campo configurado para o Grupo %s na posição %s"),
                                                       {aGrupo, QString::number(aPosicao)}, fDiretorioLogErro);
}

void TzovNFCeDataSets::Salvar()
{
    TzovNFCeCustomDataSet &ds = ativo();
    // The lot's size before saving marks which entries this call added; the notes saved earlier
    // stay when a rule refuses this one.
    const qsizetype antes = ds.LoteNFCe().size();
    ds.Salvar();
    // A note the rules refuse does not stay in the lot as if it could be sent.
    try {
        if (fValidaRegrasNegocioBrevan)
            ValidarRegras(false);
        if (fValidaRegrasNegocio)
            ValidarRegras(true);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        while (ds.LoteNFCe().size() > antes)
            ds.LoteNFCe().removeLast();
        throw;
    }
}

void TzovNFCeDataSets::ValidarRegras(bool aBrevan)
{
    Q_UNUSED(aBrevan);
    TzovControllerRulesNFCe regras;
    regras.SetNFCeDataSet(&ativo());
    regras.SetExcecoesDeRegras(fExcecoesDeRegras);
    regras.SetVersaoEsquema(fVersaoEsquema);
    // SetVersaoEsquema builds sets without passing the log folder on, so it is handed over here
    // before the rules run.
    ativo().SetDiretorioLogErro(fDiretorioLogErro);
    // A refusal has to come out as an exception: Salvar reads no result.
    regras.AplicarRegras();
}
