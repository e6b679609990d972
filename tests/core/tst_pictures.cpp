/*
 * Checks that pictures are saved as JPEG files no wider than a given width, and that picture bytes
 * are turned into images. RedimensionaImagemJPG gets a source file, a width, a quality and a new
 * name; it answers with the path of the new file, or with the source path when it fails.
 * imagemDoBlob answers with a null image when it cannot read the bytes. The source files are made
 * by the tests in a temporary folder.
 */
#include <core/pictures.h>

#include <tests/support/testsupport.h>

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstPictures : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each data row as well. Replacing the pointer removes the former folder, so a
        // row starts with no files from the one before it.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/pictures-XXXXXX"));
    }

    void redimensiona_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QSize>("salva");
        QTest::newRow("reduz à largura") << QSize(1600, 1200) << 800 << QSize(800, 600);
        QTest::newRow("estreita fica igual") << QSize(600, 400) << 800 << QSize(600, 400);
        // The height keeps the proportion and is rounded: 333 * 500 / 1000 = 166,5, saved as 167.
        QTest::newRow("altura arredondada") << QSize(1000, 333) << 500 << QSize(500, 167);
    }
    void redimensiona()
    {
        QFETCH(QSize, original);
        QFETCH(int, largura);
        QFETCH(QSize, salva);
        QImage picture(original, QImage::Format_ARGB32);
        // Half transparent on purpose: JPEG has no alpha channel, and such a source must still be
        // saved.
        picture.fill(QColor(200, 30, 30, 128));
        const QString origem = m_dir->filePath(QStringLiteral("foto.png"));
        QVERIFY(picture.save(origem));
        const QString result = RedimensionaImagemJPG(origem, largura, 80, QStringLiteral("P123"));
        QCOMPARE(result, m_dir->filePath(QStringLiteral("P123.JPG")));
        QImageReader reader(result);
        // The reader looks into the file, so a PNG merely saved under the .JPG name would fail
        // here.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), salva);
    }

    void falhaDevolveOrigem_data()
    {
        QTest::addColumn<QString>("novoNome");
        QTest::addColumn<bool>("imagemValida");
        QTest::newRow("origem não é imagem") << "P1" << false;
        // A new name with a folder in it is refused although the picture is good; otherwise the
        // file would land outside the source's folder.
        QTest::newRow("nome com pasta") << "../P1" << true;
    }
    void falhaDevolveOrigem()
    {
        QFETCH(QString, novoNome);
        QFETCH(bool, imagemValida);
        const QString origem = m_dir->filePath(QStringLiteral("foto.png"));
        if (imagemValida) {
            QImage picture(100, 100, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            QVERIFY(picture.save(origem));
        } else {
            // The file is closed at the end of this block, so the text is on disk before the call
            // reads it.
            QFile file(origem);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("texto");
        }
        QCOMPARE(RedimensionaImagemJPG(origem, 50, 80, novoNome), origem);
        // No partial or temporary file may stay beside the source after a failure.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("foto.png")});
        QVERIFY(!QFile::exists(QFileInfo(m_dir->path()).absolutePath() + QStringLiteral("/P1.JPG")));
    }

    void blob_data()
    {
        QTest::addColumn<QByteArray>("formato");
        QTest::addColumn<bool>("valida");
        QTest::newRow("png") << QByteArray("PNG") << true;
        QTest::newRow("jpeg") << QByteArray("JPG") << true;
        QTest::newRow("bitmap") << QByteArray("BMP") << true;
        // An empty format makes blob() keep its plain text bytes, which are no picture.
        QTest::newRow("lixo") << QByteArray() << false;
    }
    void blob()
    {
        QFETCH(QByteArray, formato);
        QFETCH(bool, valida);
        QByteArray bytes("isto não é uma imagem");
        if (!formato.isEmpty()) {
            QImage picture(8, 4, QImage::Format_RGB32);
            picture.fill(Qt::green);
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, formato.constData()));
        }
        const QImage loaded = imagemDoBlob(bytes, false);
        QCOMPARE(loaded.isNull(), !valida);
        if (valida)
            QCOMPARE(loaded.size(), QSize(8, 4));
        // An empty value with the second argument true gives a null image too.
        QVERIFY(imagemDoBlob(QByteArray(), true).isNull());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

PDV_TEST_GUILESS_MAIN(TstPictures)
#include "tst_pictures.moc"
