// Helper of the PAF files' crash test. Built with the crash points of the MD5 list and of the EAD
// signer, so it dies where PDV_MATA_EM names. "chave": makes the installation's EAD key;
// "lista <pasta>": writes and signs <pasta>/ArqMD5.txt over the program files of <pasta>/programa.
// Exit 0 when it got there.
#include <core/sistema.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_md5paf.h>
#include <fiscal/paf/pdvead.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

namespace {

struct RenovacaoInterrompida : RenovacaoArquivoAuxiliar {
    void AtualizaArquivoAuxiliar() override {}
    std::optional<QString> Md5Executavel() override { return QStringLiteral("0123456789abcdef0123456789abcdef"); }
    void EncerraPrograma() override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString modo = app.arguments().value(1);
    MessageRecorder mensagens;
    if (modo == QLatin1String("chave"))
        return chavePrivadaEAD(*TSistema::GetInstance()).isEmpty() ? 1 : 0;
    if (modo != QLatin1String("lista") || app.arguments().size() < 3)
        return 2;
    const QDir pasta(app.arguments().at(2));
    RenovacaoInterrompida renovacao;
    TPdvEAD ead;
    ligaChavesEAD(ead, *TSistema::GetInstance());
    PafMd5List lista(renovacao, *TSistema::GetInstance());
    lista.setArquivo(pasta.filePath(QStringLiteral("ArqMD5.txt")));
    lista.setPastaPrograma(pasta.filePath(QStringLiteral("programa")));
    lista.setExecutavel(QStringLiteral("vezidazozo"));
    lista.setBibliotecas({QStringLiteral("libzelto.so"), QStringLiteral("DllInscE32.so")});
    lista.setEad(&ead);
    TArquivoAuxiliar registro;
    registro.CNPJZelto = QStringLiteral("1234567000190");
    registro.Aplicativo = QStringLiteral("VEZIDAZOZO");
    registro.Versao = QStringLiteral("25.013.36");
    return lista.GeraMD5PAFECF(registro).isEmpty() ? 1 : 0;
}
