/*
 * Supplies the accounts and histories used by three reconciliation helpers, and adds a fixture for
 * each of two of them: fetching descriptions from a statement and reconciling earlier entries. For
 * the first, ExtratoOfxCadastro writes a statement to disk, the test runs the module on it and
 * Listadas shows the rows it offers. For the second, Caixa inserts the entries to be found. The
 * reconciliation object is a single shared instance, so the base TearDown destroys it after each
 * test.
 */
#pragma once
// What test_conciliacao_cadastros.cpp and test_conciliacao_cadastros_ui.cpp share.
#include "nTestes.h"
#include "conciliacao/nDovraDMDOVRACBCOMPLEMENTOCX_U.h"
#include "conciliacao/nDovraDPBuscarDadosCadastraisExtrato_U.h"
#include "conciliacao/nDovraDPConciliarLctoCtbAnterior_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include <QDir>
#include <QFile>
#include <QTimer>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class ConciliacaoCadastroTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Account 30 has TIPOCONTA 2 and account 3 has 1, and the classification "3" is a prefix
        // of "30".
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "30"}, {"DESCRCONTA", "Tarifas"}, {"NATURSALDO", 1}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 3}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "3"}, {"DESCRCONTA", "Despesas"}, {"NATURSALDO", 1}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Tarifa"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 6}, {"DESCRHISTCTB", "Depósito"}});
    }
    void TearDown() override
    {
        TnConciliacaoBancaria::Destruir();
        TnTesteBanco::TearDown();
    }
    // Gives null when the guarded module is of another class. The guard keeps ownership, so the
    // pointer must not outlive it.
    static TnDMClientDataSet* Dm(TnDMGuard& g) { return dynamic_cast<TnDMClientDataSet*>(g.get()); }
};

// ------------------------------------------------------------ fetch of descriptions

QString ExtratoOfxCadastro(const QString& nome, const QStringList& memos)
{
    // OFX 1 is SGML, so the value tags are left unclosed and end at the line break.
    QByteArray t = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n<BANKID>341\r\n"
                   "<ACCTID>1\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    int n = 0;
    // Each memo becomes one transaction of -1.00 on 05/03/2024, with FITID counting from 1. The
    // memo is filled in last, so a percent sign in it is not taken for a placeholder. An empty
    // list gives a statement without transactions.
    for (const QString& m : memos)
        t += QStringLiteral("<STMTTRN>\r\n<DTPOSTED>20240305\r\n<TRNAMT>-1.00\r\n<FITID>%1\r\n<MEMO>%2\r\n</STMTTRN>\r\n")
                 .arg(++n)
                 .arg(m)
                 .toLatin1();
    t += "</BANKTRANLIST>\r\n</OFX>\r\n";
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(nome);
    // The file is closed when f goes out of scope, so its content is on disk before the caller
    // gets the path. Truncate lets a test write the same name again.
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(t);
    return caminho;
}

class BuscarDescricoesTeste : public ConciliacaoCadastroTeste {
protected:
    void SetUp() override
    {
        ConciliacaoCadastroTeste::SetUp();
        m_g = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TnDovraDPBuscarDadosCadastraisExtrato")));
        m_p = dynamic_cast<TnDovraDPBuscarDadosCadastraisExtrato*>(m_g->get());
        // Failing here skips the test body, but TearDown still runs, and resetting the guard works
        // either way.
        ASSERT_NE(m_p, nullptr);
        m_p->DepoisConfigurar(nullptr);
        m_p->Param("pCodigoEscrit").SetValue(1);
        m_p->Param("pTipoArquivo").SetValue(2);
    }
    void TearDown() override
    {
        // The module goes first, while the shared reconciliation object and the database are still
        // there.
        m_g.reset();
        ConciliacaoCadastroTeste::TearDown();
    }
    QStringList Listadas()
    {
        QStringList l;
        // Lists each row as its Selecionar number and its description, in dataset order. The walk
        // leaves the cursor at the end, so a test that edits a row must position it again.
        for (m_p->CdsImportacao.First(); !m_p->CdsImportacao.Eof(); m_p->CdsImportacao.Next())
            l << QStringLiteral("%1 %2").arg(m_p->CdsImportacao.FieldByName("Selecionar")->AsInteger())
                     .arg(m_p->CdsImportacao.FieldByName("Descricao")->AsString());
        return l;
    }
    std::unique_ptr<TnDMGuard> m_g;
    TnDovraDPBuscarDadosCadastraisExtrato* m_p = nullptr;
};

// ------------------------------------------------------------ earlier entries

class LctoAnteriorTeste : public ConciliacaoCadastroTeste {
protected:
    void Caixa(int codigo, QDate data, int conta, int mov, int conciliado = 0)
    {
        // The code also sets the text and the value, so entry 3 is "doc 3" for 30,00 and a result
        // can be traced to its entry. History 5 comes from the base SetUp; conta should be one of
        // its accounts.
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigo}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", mov},
                               {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", 5},
                               {"HISTORICOCAIXA", QStringLiteral("doc %1").arg(codigo)}, {"VALORCAIXA", 10 * codigo},
                               {"LCTOCONCICAIXA", conciliado}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}});
    }
};

} // namespace
