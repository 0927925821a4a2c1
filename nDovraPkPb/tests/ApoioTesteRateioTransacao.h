/*
 * Prepares accounts, cost centres and the restrictions between them, and drives the module that
 * splits an account line of the shared transaction among cost centres. A test adds a line with
 * Linha, opens the module on it with Abrir, appends parts with Nova and posts them with Gravar,
 * which returns the error instead of throwing it. Partes then reads what reached the line itself.
 * The transaction and the lists are singletons, so TearDown destroys them to keep tests apart.
 */
#pragma once
// What test_rateio_transacao.cpp and test_rateio_transacao_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoRateioCentroCusto_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaCds.h"
#include "transacoes/Transacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QAbstractProxyModel>
#include <QTest>
#include <map>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// Both texts empty means that no error was raised; an empty campo with a message means an error
// not tied to a field.
struct ErroRateioLinha {
    QString campo, mensagem;
    bool operator==(const ErroRateioLinha&) const = default;
};

// Lets a failed comparison print the field and message instead of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const ErroRateioLinha& e)
{
    return os << e.campo.toStdString() << ": " << e.mensagem.toStdString();
}

// The field exception is caught first so that the field name is kept. The name goes to upper case,
// so expectations don't depend on how the field was spelt. Exceptions of other types pass through
// and fail the test.
ErroRateioLinha ErroRateioDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnField& e) {
        return {e.FieldName().toUpper(), e.Message()};
    } catch (const EnException& e) {
        return {QString(), e.Message()};
    }
    return {};
}

class TesteRateioTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        struct C { int codigo; const char* classif; int tipo; };
        // Type 1 marks the accounts that group others and type 2 those below them: accounts 4 and
        // 5 sit under 3.1, while 6 lies in another branch and has no restriction row.
        for (const C& c : {C{1, "3", 1}, C{2, "3.1", 1}, C{4, "3.1.01", 2}, C{5, "3.1.02", 2}, C{6, "4.1.01", 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"CLASSIFCONTA", c.classif}, {"TIPOCONTA", c.tipo},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c.codigo)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", 0}});
        struct CC { qint64 codigo; const char* classif; int tipo; };
        for (const CC& c : {CC{100, "1", 1}, CC{101, "1.1", 2}, CC{102, "1.2", 2}, CC{103, "2", 1}, CC{104, "2.1", 2},
                            CC{105, "2.2", 2}, CC{106, "3.1", 2}})
            Inserir("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", c.codigo}, {"CLASSIFCENTROCUSTO", c.classif},
                                         {"TIPOCENTROCUSTO", c.tipo}, {"DESCRCENTROCUSTO", QStringLiteral("Centro %1").arg(c.codigo)}});
        // Account 3.1 allows centre 101 and the centres under 2; account 5 only 106.
        for (const auto& [conta, centro] : {std::pair{2, 101}, std::pair{2, 103}, std::pair{5, 106}})
            Inserir("DOVRACONTARATEIORESTR", {{"CODIGOCONTA", conta}, {"CODIGOCENTROCUSTO", centro}});
        NovaTransacao();
    }
    // Can be called again within a test to start over: Clear drops the previous content before the
    // office, date and movement signs are set.
    static void NovaTransacao()
    {
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 12);
        t.FinalidadeAcerto = 2;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
    }
    void TearDown() override
    {
        // The module was opened on a line of the transaction, so its guard is released before the
        // transaction and the lists are destroyed.
        m_guarda.reset();
        TTransacao::Destruir();
        TListaCds::Destruir();
        TnTesteBanco::TearDown();
    }
    TConta& Linha(int conta, const char* valor)
    {
        TConta& c = TTransacao::GetInstance().AddOrigem();
        c.SetCodigoConta(conta);
        c.SetValorConta(D(valor));
        return c;
    }
    // ContaCurrent must point at the line before the module is configured, and FTipoChamada must
    // be set before DepoisConfigurar runs. A failed ASSERT here only leaves Abrir, not the test
    // that called it.
    void Abrir(TConta& c)
    {
        TTransacao::GetInstance().ContaCurrent = &c;
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->FTipoChamada = 1;
        m_dp->DepoisConfigurar(nullptr);
    }
    TnClientDataSet* Cds() { return m_dp->Rateios(); }
    TnField* F(const char* c) { return Cds()->FieldByName(QString::fromLatin1(c)); }
    // Leaves the new row unposted, so that a test can still change it before Gravar. Without a
    // value, VALORRATEIO is not touched and keeps what the module put there.
    void Nova(qint64 centro, const char* valor = nullptr)
    {
        Cds()->Append();
        F("CODIGOCENTROCUSTO")->SetValue(centro);
        if (valor) F("VALORRATEIO")->SetAsString(QString::fromLatin1(valor));
    }
    ErroRateioLinha Gravar() { return ErroRateioDe([&] { Cds()->Post(); }); }
    // Reads the parts from the line, not from the dataset on screen. Two parts with the same
    // centre would show as one, the later value replacing the earlier.
    static std::map<qint64, QString> Partes(const TConta& c)
    {
        std::map<qint64, QString> r;
        for (const TRateioCentroCusto& x : c.Rateios) r[x.CodigoCentroCusto] = x.Valor.toString(2);
        return r;
    }

    TnDovraDPTransacaoRateioCentroCusto* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace
