/*
 * Collects the clients to move out of the low code range and hands each one to
 * TTarvoDPTrocarCliente. PrepararTabela sizes the in-memory table to the shortfall, the user fills
 * its rows in the grid, and Executar checks them all before Transferir renumbers the first.
 * FExecutou links the run to the closing of the form: PrepararTabela resets it, Executar sets it,
 * and AoFecharForm calls Executar while it is false.
 */
#include "TarvoDPEscritorioCliente_U.h"
#include "TarvoDPTrocarCliente_U.h"
#include "nPesquisaGrade.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"

N_REGISTRAR_CLASSE(TTarvoDPEscritorioCliente);

namespace {
const QString kCampo = QStringLiteral("CodigoCliente");
const QString kTitulo = QStringLiteral("Transferência Código do Cliente / Escritório");
}

TTarvoDPEscritorioCliente::TTarvoDPEscritorioCliente() = default;
TTarvoDPEscritorioCliente::~TTarvoDPEscritorioCliente() = default;

void TTarvoDPEscritorioCliente::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_tabela = std::make_unique<TnClientDataSet>();
    m_tabela->Name = QStringLiteral("kbmMemTable1");
    m_tabela->AddField(kCampo, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Cliente");
    m_tabela->CreateDataSet();
    // Row check: a code must be up to 9999.
    m_tabela->BeforePost = [](TnClientDataSet& ds) {
        // Null passes, because PrepararTabela posts empty rows. A code of 10000 or more is cleared
        // before the throw, so that it does not stay in the row.
        TnField* f = ds.FieldByName(kCampo);
        if (!f->IsNull() && f->AsInteger() >= 10000) {
            f->Clear();
            throw EnField(kCampo, QStringLiteral("O código do cliente deve ser menor ou igual a 9999."));
        }
    };
}

int TTarvoDPEscritorioCliente::ClientesNecessarios()
{
    const int escritorios = PegarQtdRegistro(QStringLiteral("ESCRITORIO"));
    const int baixos = PegarQtdRegistro(QStringLiteral("PESSOAFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOPESSOAFIN <= 9999")));
    // With 9980 low codes taken and 30 offices, 19 codes are free, so 30 + 9980 - 9999 = 11
    // clients must move.
    if (9999 - baixos >= escritorios) return 0;
    return escritorios + baixos - 9999;
}

int TTarvoDPEscritorioCliente::PrepararTabela()
{
    while (!m_tabela->IsEmpty()) {
        m_tabela->First();
        m_tabela->Delete();
    }
    const int n = ClientesNecessarios();
    for (int i = 0; i < n; ++i) {
        m_tabela->Append();
        m_tabela->Post();
    }
    if (n > 0) {
        m_tabela->First();
        nShowMessage(QStringLiteral("Informe %1 cliente(s) com código menor ou igual a 9999 "
                                    "para ser(em) utilizado(s) na conversão de escritório(s).\n"
                                    "O cadastro deste(s) cliente(s) será(ão) transferido(s) para código(s) maior(es) que 9999.")
                         .arg(n));
    }
    FExecutou = false;
    return n;
}

void TTarvoDPEscritorioCliente::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    const int n = PrepararTabela();
    // Without a form no grid is built; the rows must then be filled through FMemTable, or Executar
    // rejects them as empty.
    if (!form || n == 0) return;
    // The user types (or picks, F4) the clients in the grid.
    m_tabela->First();
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    AdicionarPesquisa(opcoes, *m_tabela, kCampo, QStringLiteral("TTarvoDCCliente"), QStringLiteral("CODIGOCLIENTE"));
    form->CriarGrade(m_tabela.get(), kTitulo, {}, opcoes);
}

void TTarvoDPEscritorioCliente::AoFecharForm()
{
    if (!FExecutou) Executar();
}

void TTarvoDPEscritorioCliente::Executar()
{
    TnDMPowerParam::Executar();
    // Posts a row still being edited, so that the BeforePost check runs on it and its code is read
    // below.
    m_tabela->CheckBrowseMode();
    const int n = m_tabela->RecordCount();
    if (n > 0) {
        QList<int> codigos;
        m_tabela->First();
        while (!m_tabela->Eof()) {
            TnField* f = m_tabela->FieldByName(kCampo);
            if (f->IsNull() || f->AsInteger() <= 0)
                throw EnException(QStringLiteral("Será necessário informar %1 cliente(s). Verifique").arg(n));
            codigos << f->AsInteger();
            m_tabela->Next();
        }
        // indexOf gives the first position of a code, so with 5, 7, 5 the third entry yields 0
        // instead of 2 and is refused.
        for (int i = 0; i < codigos.size(); ++i)
            if (codigos.indexOf(codigos[i]) != i)
                throw EnException(QStringLiteral("O cliente só pode ser informado uma única vez. Verifique!"));
        // Declining leaves FExecutou false, so closing the form asks again.
        if (!nConfirmar(QStringLiteral("O(s) Cliente(s) será(ão) transferido(s). Deseja continuar?"))) return;
        Transferir();
    }
    // Set before Fechar, so that AoFecharForm finds it true and does not start a second run.
    FExecutou = true;
    if (Form()) Form()->Fechar();
}

void TTarvoDPEscritorioCliente::Transferir()
{
    // The log lines gather in texto and are written only after the commit, so a failed transfer
    // leaves the file as it was.
    QString texto = LerArquivo(ArquivoIntegracaoFinDovra());
    auto& con = nDMConexao();
    con.StartTransaction();
    try {
        m_tabela->First();
        while (!m_tabela->Eof()) {
            auto* troca = dynamic_cast<TTarvoDPTrocarCliente*>(CriarDM(QStringLiteral("TTarvoDPTrocarCliente")));
            if (!troca) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDPTrocarCliente"));
            try {
                // The question was already asked once for the whole list.
                troca->FExibeMsg = false;
                troca->Param(QStringLiteral("pCodigoCliente")).SetAsInteger(m_tabela->FieldByName(kCampo)->AsInteger());
                // The free code is looked up inside the loop, after the earlier clients have
                // moved: if 10000 and 10001 are free, the first client takes 10000 and the second
                // 10001.
                troca->Param(QStringLiteral("pCodigoClienteDest"))
                    .SetAsInteger(int(nDMSQLDataSet().PegarCodigoVago(QStringLiteral("PESSOAFINANCEIRO"),
                                                                      QStringLiteral("CODIGOPESSOAFIN"), {}, 10000)));
                troca->Executar();
                AcrescentarLinhas(texto, {QStringLiteral("Cliente %1 renumerado para %2.")
                                              .arg(troca->Param(QStringLiteral("pCodigoCliente")).GetAsString(),
                                                   troca->Param(QStringLiteral("pCodigoClienteDest")).GetAsString())});
            } catch (...) {
                DestruirDM(QStringLiteral("TTarvoDPTrocarCliente"));
                throw;
            }
            DestruirDM(QStringLiteral("TTarvoDPTrocarCliente"));
            m_tabela->Next();
        }
        con.Commit();
    } catch (...) {
        con.RollBack();
        throw;
    }
    nShowMessage(QStringLiteral("Cliente(s) transferido(s) com sucesso!"));
    GravarArquivo(texto, ArquivoIntegracaoFinDovra());
}
