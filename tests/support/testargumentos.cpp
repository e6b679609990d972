// The "-exceto" argument of the test programs (tests/support/testmain.h), shared by the folders'
// programs and the tests that have a main of their own.
#include <tests/support/testmain.h>

#include <QtCore/QMetaMethod>
#include <QtCore/QSet>

#include <cstring>

namespace {

// QtTest's own rule: a test function is a private slot without parameters, also of a base class,
// other than the fixtures and the data functions.
bool funcaoDeTeste(const QMetaMethod &m)
{
    static const QSet<QByteArray> fixtures{"initTestCase", "initTestCase_data", "cleanupTestCase", "init", "cleanup"};
    const QByteArray nome = m.name();
    return m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0
        && !fixtures.contains(nome) && !nome.endsWith("_data");
}

} // namespace

PdvTest::Argumentos::Argumentos(const QObject &teste, int argc, char *argv[])
{
    int i = 0;
    for (; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "-exceto") == 0 && i + 1 < argc)
            break;
        m_argv.push_back(argv[i]);
    }
    if (i < argc) {
        const QList<QByteArray> fora = QByteArray(argv[i + 1]).split(',');
        const QMetaObject *mo = teste.metaObject();
        for (int m = 0; m < mo->methodCount(); ++m) {
            const QMetaMethod metodo = mo->method(m);
            if (funcaoDeTeste(metodo) && !fora.contains(metodo.name()))
                m_nomes.push_back(metodo.name());
        }
        for (i += 2; i < argc; ++i)
            m_argv.push_back(argv[i]);
        for (QByteArray &nome : m_nomes)
            m_argv.push_back(nome.data());
    }
    m_argv.push_back(nullptr);
}
