// A scripted authorization gate for the tests of screens that guard their operations with it.
#pragma once

#include <access/senhagerenteautorizacao_rules.h>
#include <core/dm.h>

#include <QtCore/QList>
#include <QtCore/QString>

// Given a data module, it is that module's gate for its lifetime and puts the previous one back
// when it goes; made without one, it answers only where it is handed over.
// Every call takes the next queued answer, or the default answer (true) when the queue is empty.
// A release of AutorizaOperacao with a list notes what the program's gate would: the first 300
// characters of the description + " liberada com senha gerente." (tuGerente, protocol 0), or,
// for an answer with a protocol, the description + the answer text (tuAutorizacao). Nothing is
// shown and no database is touched; every call is recorded.
class FakeAutorizacao : public Autorizacao {
public:
    struct Resposta {
        bool ok = true;
        int protocolo = 0;
        QString retorno;
    };
    struct Chamada {
        QString rotina;       // "ConfereSenhaGerente", "PedeSenhaGerente", "AutorizaOperacao"...
        QString propriedade;  // the switch, or the kind of AutorizaVenda, or PRS_EXCEL's value
        QString texto;        // description or title
        int tipo = 0;
        int funcionario = 0;
        QString resumoVenda;
        QString descricaoJson;
        bool comLista = false;
    };

    FakeAutorizacao() = default;
    explicit FakeAutorizacao(TFrmDM &dm) : m_dm(&dm), m_anterior(dm.Autorizador()) { dm.SetAutorizador(this); }
    ~FakeAutorizacao() override
    {
        if (m_dm)
            m_dm->SetAutorizador(m_anterior);
    }
    FakeAutorizacao(const FakeAutorizacao &) = delete;
    FakeAutorizacao &operator=(const FakeAutorizacao &) = delete;

    void queue(bool ok) { m_respostas << Resposta{ok, 0, QString()}; }
    void queueRemota(bool ok, int protocolo, const QString &retorno) { m_respostas << Resposta{ok, protocolo, retorno}; }
    void setDefault(bool ok) { m_padrao = ok; }
    const QList<Chamada> &chamadas() const { return m_chamadas; }
    void clear() { m_chamadas.clear(); m_respostas.clear(); }

    bool ConfereSenhaGerente(FbDatabase &, const QString &) override
    {
        return registra({QStringLiteral("ConfereSenhaGerente")}).ok;
    }
    bool PedeSenhaGerente(FbDatabase &, const QString &Titulo) override
    {
        Chamada c;
        c.rotina = QStringLiteral("PedeSenhaGerente");
        c.texto = Titulo;
        return registra(c).ok;
    }
    bool PedeSenhaSuporte(const QString &Titulo) override
    {
        Chamada c;
        c.rotina = QStringLiteral("PedeSenhaSuporte");
        c.texto = Titulo;
        return registra(c).ok;
    }
    bool AutorizaOperacao(FbDatabase &, const QString &Propriedade, const QString &Descricao, int Tipo,
                          int Funcionario, const QString &ResumoVenda, TListaOcorrencia *Ocorrencias,
                          const QString &DescricaoJson) override
    {
        Chamada c{QStringLiteral("AutorizaOperacao"), Propriedade, Descricao, Tipo, Funcionario, ResumoVenda,
                  DescricaoJson, Ocorrencias != nullptr};
        const Resposta r = registra(c);
        if (Ocorrencias && r.protocolo != 0)
            AdicionaOcorrencia(*Ocorrencias, Descricao.left(300) + r.retorno, tuAutorizacao, tpVenda, r.protocolo);
        else if (Ocorrencias && r.ok)
            AdicionaOcorrencia(*Ocorrencias, Descricao.left(300) + QStringLiteral(" liberada com senha gerente."),
                               tuGerente, tpVenda, 0);
        return r.ok;
    }
    bool AutorizaVenda(FbDatabase &, const QString &Titulo, const QString &Tipo) override
    {
        Chamada c;
        c.rotina = QStringLiteral("AutorizaVenda");
        c.propriedade = Tipo;
        c.texto = Titulo;
        return registra(c).ok;
    }
    bool VerificaPermissaoExcel(FbDatabase &, const QString &PermissaoExcel) override
    {
        Chamada c;
        c.rotina = QStringLiteral("VerificaPermissaoExcel");
        c.propriedade = PermissaoExcel;
        return registra(c).ok;
    }

private:
    Resposta registra(const Chamada &c)
    {
        m_chamadas << c;
        return m_respostas.isEmpty() ? Resposta{m_padrao, 0, QString()} : m_respostas.takeFirst();
    }

    TFrmDM *m_dm = nullptr;
    Autorizacao *m_anterior = nullptr;
    QList<Resposta> m_respostas;
    QList<Chamada> m_chamadas;
    bool m_padrao = true;
};

// The program's own gate over its own dialogs, given to a test's data module for its lifetime as
// shell/main.cpp gives it, for tests that walk the real prompts through the message recorder.
class AutorizacaoPrograma : public TAutorizacaoRules {
public:
    explicit AutorizacaoPrograma(TFrmDM &dm) : m_dm(dm), m_anterior(dm.Autorizador()) { dm.SetAutorizador(this); }
    ~AutorizacaoPrograma() override { m_dm.SetAutorizador(m_anterior); }
    AutorizacaoPrograma(const AutorizacaoPrograma &) = delete;
    AutorizacaoPrograma &operator=(const AutorizacaoPrograma &) = delete;

private:
    TFrmDM &m_dm;
    Autorizacao *m_anterior;
};
