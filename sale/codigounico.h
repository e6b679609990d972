// The unique-piece check of the screens that read pieces into a document: whether a piece's own
// bar code may go out (sale, pre-sale) or come back (returns, consignment settlement) now.
#pragma once

#include <QtCore/QString>

class FbDatabase;

// Width of a bar code (CODIGOBARRAS.CBA_COD): a longer text read at a code field is a double scan
// or a paste, never a code, and is answered as an unknown one before any look-up.
inline constexpr int TamanhoCodigoBarras = 20;

class QObject;
class TClientDataSet;
class TSistema;

// TCodigoUnico: one per code read, filled by the calling screen with the code's row as it found
// it. VerificaCodigoUnico answers whether the piece may be taken; a refusal has already been
// shown through the product warning. The read code is bound in its look-up.
class TCodigoUnico {
public:
    // `sistema`: where a refusal's product warning finds its sound.
    TCodigoUnico(const QString &controle, const TSistema &sistema);

    QString Controle;            // PRS_CUNI
    int CodigoMovimento = 0;     // the document being typed
    QString CodigoBarras;        // the code read
    QString TipoCodigo;          // CBA_TIP of the code ("U" a unique piece)
    int TipoMovimento = 0;       // kind of the document being typed
    int OrigemMovimento = 0;     // origin of the document
    int UltimoTipoMovimento = 0; // CBA_TMO of the code as the screen read it
    QString Situacao;            // "S" the piece leaves, "E" it comes back
    const QObject *Tela = nullptr;          // the calling screen; its name selects extra rules
    FbDatabase *Conexao = nullptr;
    const TClientDataSet *CDSUnicos = nullptr; // unique codes already in the document (MOB_CBA)

    bool VerificaCodigoUnico();

private:
    QString nomeTela() const;
    const TSistema *m_sistema;
};
