/*
 * Gives the NFS-e configuration tests a set of offices, a separate key file for secrets and a
 * registration opened on request. Unlike a fixture that opens its form in SetUp, this one waits
 * for Abrir, so a test can first prepare rows or choose another class. Two variants at the end
 * reuse the same helpers, one with a database failure and one with a different database.
 */
#pragma once
// What test_cfg_nfse.cpp and test_cfg_nfse_ui.cpp share.
#include "nTestes.h"
#include "records/invoices/TarvoDMCFGNFSE_U.h"
#include "records/invoices/TarvoDCLoteRPSProtocolo_U.h"
#include "nfse/nUtilNFSE.h"
#include "seguranca/nSegredo.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nField.h"
#include "registration/nDMSelecao.h"
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kSenha = QStringLiteral("S3nh@WebServ");

const QString kSenhaCert = QStringLiteral("C3rt!ficado-pwd");

const QString kToken = QStringLiteral("tok-Z9y8X7");

const QString kCpf = QStringLiteral("98765432100");

const QString kHash = QStringLiteral("hashH4sh");

class CfgNfseTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (const QString& s : {kSenha, kSenhaCert, kToken}) RegistrarSegredoTeste(s);
        m_chaveAntes = qgetenv("TARVO_CHAVE_SEGREDOS");
        // Points the secrets key at a file in the temporary folder of the tests; the earlier value
        // is put back in TearDown.
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath("chave_cfgnfse").toUtf8());
        // Offices on systems 2, 7, 82, 97, 159 and 3, 6.
        for (int s : {2, 3, 6, 7, 82, 97, 159})
            Inserir("ESCRITORIO", {{"CODIGOESCRIT", s}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(s)},
                                   {"SISTEMANFSE", s}});
    }
    void TearDown() override
    {
        // The registration goes first, while the key setting and the database it was opened with
        // are still in place.
        m_guarda.reset();
        qputenv("TARVO_CHAVE_SEGREDOS", m_chaveAntes);
        TnTesteBanco::TearDown();
    }
    TTarvoDMCFGNFSE* Abrir(const QString& classe = QStringLiteral("TTarvoDMCFGNFSE"))
    {
        // Releases the registration of an earlier call before creating the next, so a test may
        // call this repeatedly. Pointers returned before are then no longer valid.
        m_guarda.reset();
        m_dm = CriarDMNovoComo<TTarvoDMCFGNFSE>(classe);
        // An ASSERT cannot be used here, because it needs a function that returns void.
        EXPECT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
        return m_dm;
    }
    static void Selecionar(int escrit) { nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), escrit); }
    static void EscritorioRelatorio(const QVariant& escrit)
    {
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), escrit);
    }
    // A new configuration with its description; the template already applied.
    void Nova(const QString& descricao = QStringLiteral("Configuração"))
    {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("DESCRICAO")->SetValue(descricao);
    }
    void CertificadoRegistrado(int escrit, const QString& id)
    {
        // The ID is derived from the office, so office 7 gets 70 and two offices never share one.
        Inserir("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", escrit}, {"ID", escrit * 10}, {"IDCERTIFICADO", id}});
    }
    static QVariant IdCertificado(int escrit)
    {
        // Reads the table itself and not the open dataset, so it shows what was really written.
        return Valor(QStringLiteral("select IDCERTIFICADO from ESCRITORIOAPITERCEIROS where CODIGOESCRIT = ?"), {escrit});
    }

    TTarvoDMCFGNFSE* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    QByteArray m_chaveAntes;
};

// The configuration whose statement clearing the certificate identifier
// fails on the database.
class TCfgNfseFalhaIdCertificado : public TTarvoDMCFGNFSE {
protected:
    // The resource of the base registration is named outright, so this subclass opens with the
    // same form definition.
    QString CaminhoRecurso() const override { return QStringLiteral(":/forms/TarvoPk/TarvoDMCFGNFSE_U.json"); }
    QString SqlLimparIdCertificado() const override
    {
        // The unknown column makes the database reject the statement, while the single placeholder
        // stays as the office code's place.
        return QStringLiteral("UPDATE ESCRITORIOAPITERCEIROS SET COLUNAQUENAOEXISTE = NULL WHERE CODIGOESCRIT = ?");
    }
};

// The same configuration on a database file (SQLite), to read its bytes.
class CfgNfseArquivoTeste : public CfgNfseTeste {
protected:
    // This answer is the only difference from the base fixture; offices, key file and helpers are
    // inherited unchanged.
    bool BancoCompartilhado() const override { return true; }
};

} // namespace
