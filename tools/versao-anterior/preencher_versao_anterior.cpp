// Fills an office's database through the processes of the version this file
// is built with (tools/versao-anterior/gerar.sh copies it into the batch
// table's test folder of a checked-out earlier version and runs it there).
// The database is the one TARVO_ANTERIOR_URL names ("sqlite:<file>" or
// "postgresql://..."), empty: the version's own schema is applied, the
// office's rows are inserted and the integrations run as a desktop runs
// them, then the corrections offices make after integrating.
//
// What it holds (the test of the update reads it by these numbers):
// - office 12 (company 1, establishment 1, São José/SC) and its payables of
//   March 2024 to suppliers 5 and 6 (blank registrations, the same
//   document 123 on the same day), 7 (zeros), 8 (masked), 9 (the CNPJ of
//   client 14), 16 (a wrong check digit), 17 (spaces), 13 (the CPF
//   123.456.789-09, also client 15's); its invoices 345 to 348 of March to
//   clients 10 (blank), 11 (zeros), 14 (masked) and 15 (the same CPF
//   unmasked, the client record in Curitiba/PR, its address in SC); their
//   duplicates and fiscal postings; client 21, company 5, whose receivable
//   349 (invoice B 1, received) stands in company 5 under the office's own
//   person 900; supplier 6 and client 14 renamed after the integrations;
// - office 1 (company 3, establishment 4): invoices 15 (05/03) and 16
//   (02/04) of client 12 accounted by the billing integration of March
//   and April, the payments of 02/04 (1000,00) and 20/04 (500,00) to
//   supplier 60 by the transactions module's integration of April;
// - office 2 (company 1, establishment 1): receivable 101 received by a
//   bank's return file (Sicredi, 400 positions, CB150301.CRT, read with no
//   date given), receivables 201 (40,00 of 100,00) and 202 (whole) by
//   another (Sicoob, CNAB 240, sicoob240.ret, read with the date 22/03/2024
//   given); the files are kept beside the dumps;
// - office 3: the invoice run of January 2024 of the fixed services of
//   clients 19 and 20 (invoices A1 and A2 and their receivables) and, on
//   SQLite, the run lock file it left beside the database.
#include "ApoioLotes.h"
#include "ApoioTesteFaturamento.h"
#include "ApoioTesteGerarContabilizacao.h"
#include "billing/ApoioTesteContabil.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "transacoes/FuncoesTransacao.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// Declared by hand with C linkage, so the names must match the packages' definitions exactly. The
// test calls each one before it connects and ignores the text returned; the references also make
// the linker bring in the object files that define them when these come from static libraries.
extern "C" const char* nPacote_TarvoPkPb();
extern "C" const char* nPacote_TarvoPk();
extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();
extern "C" const char* nPacote_TarvoPkDevExpress();

namespace preencher_versao_anterior {

using namespace lotes;

// Every question answered by its first button ("Sim"), as the office does.
class TDialogosSim : public TnDialogos {
public:
    // The handler in force is read in the initializer, before the body installs this object; the
    // other way round, the saved pointer would be this object itself and the destructor could not
    // put the former one back.
    TDialogosSim() : m_anterior(&Dialogos()) { SetDialogos(this); }
    ~TDialogosSim() override { SetDialogos(m_anterior); }
    int MessageDlg(const QString&, TnMsgDlgType, const QStringList&) override { return 0; }
    void ShowMessage(const QString&) override {}
    // Requests for data, for an item or for a file name are declined (false or -1), so a run that
    // asks for more than a button goes on without a value instead of waiting for someone to type.
    bool SolicitarDado(const QString&, const QString&, QString&) override { return false; }
    int EscolherItem(const QString&, const QStringList&) override { return -1; }
    bool EscolherArquivoGravar(const QString&, const QString&, QString&) override { return false; }

private:
    // Borrowed, not owned: the former handler must outlive this object.
    TnDialogos* m_anterior;
};

// One run of a process as its panel runs it; what it said.
QString rodar(const char* classe, const std::function<void(TnDMPowerParam&)>& parametros)
{
    auto* dp = CriarDMNovoComo<TnDMPowerParam>(QString::fromLatin1(classe));
    // Checked before `parametros` runs, since the callback receives *dp. The exception carries the
    // class name, which tells which registration is absent.
    if (!dp) throw std::runtime_error(std::string("processo não registrado: ") + classe);
    // Made before the parameters are set, so that the guard also covers an exception thrown by the
    // callback or by Rodar.
    TnDMGuard dono(dp);
    parametros(*dp);
    // The text returned is built before `dono` is destroyed, so the caller may keep it after the
    // process is gone.
    return Rodar(*dp);
}

// For parameters given as text; dates, lists and integers go through SetAsDate or SetValue on the
// parameter itself.
void texto(TnDMPowerParam& dp, const char* nome, const QString& valor) { dp.Param(QString::fromLatin1(nome)).SetAsString(valor); }

// ------------------------------------------------------------ office 12

void fornecedor(int fin, const QString& nome, const QString& inscricao, int tipo, int endereco, int numero, const char* valor,
                const char* pago)
{
    // `fin` serves both as the person's code and as the code of the payable's header below, so a
    // supplier has one payable here and a second call with the same `fin` would repeat the keys.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", fin}, {"NOME", nome}, {"TIPOINSCFEDERAL", tipo}, {"INSCFEDERAL", inscricao}});
    // `endereco` must be the code of an ENDERECO row. All the callers pass 1, the one address
    // escritorioDoze inserts; the house number belongs to this link, not to the address.
    InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", fin}, {"CODIGOENDERECO", endereco}, {"NRENDERECO", "10"}, {"PADRAO", "1"}});
    // The header is dated 1 March with the value 0; the amount stands in the single instalment
    // inserted next, dated 5 March. Both dates fall in the period integrarDuplicatas asks for.
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", fin}, {"CODIGOPESSOAFIN", fin},
                                        {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"NUMERONF", numero}, {"SERIENF", "1"},
                                        {"DESCRTIPODOCCAB", " "}, {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 1}, {"PARCELASCAB", 1},
                                        {"DATAVENCTOPAGCAB", QDate(2024, 4, 1)}, {"VALORPAGCAB", "0"}});
    InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", fin}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                     {"DATALANCAMENTOPAG", QDate(2024, 3, 5)}, {"DATAVENCIMENTOPAG", QDate(2024, 4, 5)},
                                     {"VALORPAG", valor}, {"SALDOPAG", valor}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 1},
                                     {"CODIGOPESSOAFIN", fin}});
    // A null `pago` means no payment row at all, as for suppliers 7, 9, 16 and 17. Otherwise the
    // payment is dated 20 March and may be partial: supplier 5 pays 60.00 of 100.00 and 13 pays
    // 30.00 of 130.00, while 6 and 8 are paid whole.
    if (pago)
        InserirLinha("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", fin}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                              {"DATALANCAMENTOBAIXA", QDate(2024, 3, 20)}, {"VALORBAIXA", pago},
                                              {"VALORJUROBAIXA", "0"}, {"VALORMULTABAIXA", "0"}});
}

void cliente(int codigo, const QString& nome, const QString& inscricao, const char* estado, int municipio, int nota,
             const char* valor, const char* iss)
{
    // The same code goes into PESSOAFINANCEIRO and CLIENTE. This row holds only the name, unlike a
    // supplier's; the client's federal registration is written to CLIENTE alone.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}});
    InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", codigo}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "20"}, {"PADRAO", "1"}});
    // State and municipality come from the arguments, whereas the address linked above is the one
    // of code 1. That is how client 15 gets Curitiba/PR in this row and an address in SC.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}, {"TIPOINSCR", 2}, {"INSCRFEDERAL", inscricao},
                             {"ENDERECOCLIENTE", "Rua das Flores"}, {"BAIRROENDERCLIENTE", "Centro"},
                             {"SIGLAESTADO", QString::fromLatin1(estado)}, {"CODIGOMUNIC", municipio},
                             {"CEPENDERCLIENTE", "88100-000"}, {"PRODUTRURAL", "0"}, {"INSCRESTAD", "ISENTO"}});
    // Gross, service and net values and the ISS base are all `valor`, because nothing is withheld.
    // `iss` is not calculated: the caller must pass 2% of `valor`, as 20.00 for 1000.00 or 28.00
    // for 1400.00.
    QVariantMap v{{"CODIGOCLIENTE", codigo}, {"VALORBRUTO", valor}, {"VALORSERVICO", valor}, {"VALORLIQUIDO", valor},
                  {"BASEISS", valor}, {"VALORISS", iss}, {"ALIQISS", "2"}};
    // Adds BASEIRRF, BASECSLL and so on up to BASEISSRETIDO, each as "0", so that none of these
    // bases is left out of the map handed to InserirNota.
    for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "INSS", "ISSRETIDO"}) v.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "0");
    apoio_faturamento::InserirNota(12, QStringLiteral("A"), nota, v);
    // A single item of quantity 1, so its unit value and its total both equal the invoice's value.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", nota}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", valor},
                                     {"VALORTOTALSERVNOTAITEM", valor}});
}

void escritorioDoze()
{
    // Company 1 and its establishment 1 are inserted here and used again by office 2, which
    // doesn't insert them; this function therefore runs before receberRetornos.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"SIGLAESTADO", "SC"},
                           {"CODIGOMUNIC", 137}, {"INSCRFEDERAL", "11.111.111/0001-11"}, {"CODIGOATIVMUNIC", "62.01-5/01"}});
    InserirLinha("CFGEMPRESAFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"FORMADUPLICATAPARCELA", 1}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 12}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQISS", "2.00"}});
    // A municipality has two codes: ESTAB and CLIENTE use the state with CODIGOMUNIC (SC and 137),
    // ENDERECO uses CODIGOMUNICIPIO (4216602). This row ties them together, so a change to one of
    // the codes has to be made wherever it is used.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"}, {"CODIGOMUNICIPIO", 4216602}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 69}, {"NOMEMUNIC", "Curitiba"}, {"CODIGOMUNICIPIO", 4106902}});
    // The one address that all the suppliers and clients of this office share; fornecedor and
    // cliente refer to it by its code 1.
    InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "Um"}, {"NOMEBAIRRO", "Centro"},
                              {"CEP", "88100-000"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNICIPIO", 4216602}});
    // The office's own entry, whose code is the office's number. Through person 900 it is the
    // party under which receivable 349 stands in company 5.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 12}, {"NOME", "Escritório"}, {"CODIGOPESSOA", 900}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 900}, {"NOMEPESSOA", "Escritório"}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 500}, {"NOMEPESSOA", "Outra"}, {"INSCRFEDERAL", "99"}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Consultoria"}, {"UNIDSERVICOESCRIT", "UN"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"ISS", "1"}, {"PIS", "0"}, {"COFINS", "0"},
                                   {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 0}, {"INTEGRACAOFISCAL", "O"}});
    InserirLinha("PRODUTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 1}, {"REFERENPRODUTO", "Outro"}});
    InserirLinha("GRUPOPRODUTO", {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPOPRODUTO", 7}, {"TIPOGRUPOPRODUTO", 2}});
    InserirLinha("OPCAOIPI", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2020, 1, 1)}});
    InserirLinha("OPCAOAPURACAOEMPRESA", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2024, 1, 1)}, {"TIPOAPURACAO", 2}});
    // 5933 is the code integrarNotas passes as the nature of both cash and credit invoices, so the
    // two places must change together.
    InserirLinha("CFOP", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 5933}, {"CODIGOTABCTBFISVLRCONTABIL", 33}});
    InserirLinha("OPCAOSISTEMA", {{"CODIGOOPCAOSISTEMA", 1}, {"VENCIMENTOPISCOFINSCSLL", 0}, {"VENCIMENTOIRRF", 1}});

    // Suppliers 5 and 6 pass a null string as registration and share number 123, series and dates,
    // so only the person's code, the name and the amounts tell their payables apart. Supplier 17
    // passes three spaces, another form of blank.
    fornecedor(5, QStringLiteral("Fornecedor A"), QString(), 2, 1, 123, "100.00", "60.00");
    fornecedor(6, QStringLiteral("Fornecedor B"), QString(), 2, 1, 123, "200.00", "200.00");
    fornecedor(7, QStringLiteral("Fornecedor Zeros"), QStringLiteral("000.000.000-00"), 2, 1, 124, "70.00", nullptr);
    fornecedor(8, QStringLiteral("Fornecedor Máscara Ltda"), QStringLiteral("33.333.333/0001-33"), 2, 1, 125, "80.00", "80.00");
    // The same registration as client 14's, under another person code and another name, so a
    // search by registration alone would find either of them.
    fornecedor(9, QStringLiteral("Fornecedor Trocado Ltda"), QStringLiteral("22.222.222/0001-22"), 2, 1, 126, "90.00", nullptr);
    fornecedor(16, QStringLiteral("Fornecedor Dígito Ltda"), QStringLiteral("44.444.444/0001-00"), 2, 1, 129, "160.00", nullptr);
    fornecedor(17, QStringLiteral("Fornecedor Espaços"), QStringLiteral("   "), 2, 1, 130, "170.00", nullptr);
    // The only supplier with registration type 1, for a CPF. Client 15 has the same eleven digits
    // without the mask, so the two match only once the punctuation is taken out.
    fornecedor(13, QStringLiteral("Maria Souza"), QStringLiteral("123.456.789-09"), 1, 1, 127, "130.00", "30.00");

    // The invoice numbers run from 345 to 348 and the four amounts differ, so a posting can be
    // traced to its invoice by number or by value.
    cliente(10, QStringLiteral("Cliente Ação Ltda"), QString(), "SC", 137, 345, "1000.00", "20.00");
    cliente(11, QStringLiteral("Cliente Zeros Ltda"), QStringLiteral("00.000.000/0000-00"), "SC", 137, 346, "1100.00", "22.00");
    cliente(14, QStringLiteral("Cliente Máscara Ltda"), QStringLiteral("22.222.222/0001-22"), "SC", 137, 347, "1400.00", "28.00");
    cliente(15, QStringLiteral("Maria Souza"), QStringLiteral("12345678909"), "PR", 69, 348, "1500.00", "30.00");

    // Client 21, company 5 of the accounting office (its person 800): the
    // receivable of its invoice B 1 stands in company 5 as a payable to the
    // office's own person (900), and was received on 20/03.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 800}, {"NOMEPESSOA", "Cliente Empresa Ltda"}, {"INSCRFEDERAL", "66.666.666/0001-66"}});
    // CODIGOPESSOA leads to person 800 and CODIGOEMPRESA to company 5: with both, this client is
    // at once a customer of the office and a company kept in the same database.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 21}, {"NOME", "Cliente Empresa Ltda"}, {"TIPOINSCFEDERAL", 2},
                                      {"INSCFEDERAL", "66.666.666/0001-66"}, {"CODIGOPESSOA", 800}, {"CODIGOEMPRESA", 5},
                                      {"CODIGOESTAB", 1}});
    InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 21}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "30"}, {"PADRAO", "1"}});
    // Series B keeps this invoice out of integrarNotas, which asks for series A; it reaches the
    // other side only through its receivable.
    apoio_faturamento::InserirNota(12, QStringLiteral("B"), 1,
                                   {{"CODIGOCLIENTE", 21}, {"VALORBRUTO", "500.00"}, {"VALORSERVICO", "500.00"},
                                    {"VALORLIQUIDO", "500.00"}, {"VISTAPRAZO", 2}});
    // The receivable has a number of its own, 349; SERIENS and NUMERONS tie it to invoice B 1.
    apoio_faturamento::InserirContaReceber(12, QStringLiteral("349"), {{"CODIGOCLIENTE", 21}, {"SERIENS", "B"}, {"NUMERONS", 1},
                                                                       {"VALORCR", "500.00"}, {"STATUSCR", 2}});
    // Receives the whole 500.00 on 20 March, with no interest, fine, discount or fee, and inside
    // the March period of integrarDuplicatas.
    InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 12}, {"NUMERODCTOCR", "349"}, {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 3, 20)},
                                   {"VALORRCTOCR", "500.00"}, {"JURORCTOCR", "0"}, {"MULTARCTOCR", "0"}, {"DESCONTORCTOCR", "0"},
                                   {"VALORTARIFA", "0"}, {"CODIGOUSUARIO", 5}, {"ORIGEMDADO", 1},
                                   {"DATAHORALCTO", QDateTime(QDate(2024, 3, 20), QTime(8, 0))}});
}

QString integrarDuplicatas()
{
    return rodar("TTarvoDpIntegrarDuplicatas", [](TnDMPowerParam& dp) {
        texto(dp, "pCodigoEscrit", QStringLiteral("12"));
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        // A list of four values in one parameter, hence SetValue with a QStringList and not
        // `texto`.
        dp.Param(QStringLiteral("pTipoMovimento"))
            .SetValue(QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    });
}

QString integrarNotas()
{
    return rodar("TTarvoDPExportFinFiscal", [](TnDMPowerParam& dp) {
        // The elements of the braced list must all deduce to the same pair of const char*, so a
        // value of another type, such as a date, can't join it and is set after the loop.
        for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "12"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "2"},
                                          std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5933"},
                                          std::pair{"GerarItensNota", "1"}, std::pair{"pCSTISS", "1"},
                                          std::pair{"pDetalharPisCofins", "0"}, std::pair{"pSomenteRetencao", "0"},
                                          std::pair{"pTrocarSerie", "0"}, std::pair{"pMovimento", "2"}})
            texto(dp, nome, QString::fromLatin1(valor));
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    });
}

// ------------------------------------------------------------- office 1

void escritorioUm()
{
    // Goes first: the rows below add a second payment to supplier 60 and account 7, which this
    // function doesn't insert itself. New codes for office 1 must not repeat those this call has
    // used.
    apoio_motor_dovra::PagamentoDoFornecedorSessenta();
    // A second payment to the same supplier from the same account, 500,00
    // on 20/04.
    InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 31}, {"DATAACERTO", QDate(2024, 4, 20)}, {"TIPOACERTO", 1},
                                 {"FINALIDADEACERTO", 2}, {"VALORACERTO", "500.00"}});
    // Code 10 is what the cash movement below points to in CODIGOPAGARCAB, while CODIGOACERTO 31
    // ties that movement to the settlement above; the value 500.00 has to agree in the three rows.
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 10}, {"CODIGOPESSOAFIN", 60},
                                        {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 7}, {"TIPOVENCTOCAB", 0},
                                        {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 20)}, {"VALORPAGCAB", "500.00"}});
    // The amount is positive and the direction stands apart, in TIPOMOVCAIXA, which is -1 for this
    // payment.
    InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 31}, {"CODIGOCAIXA", 101}, {"CODIGOCONTA", 7},
                                   {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "500.00"}, {"ORIGEMCAIXA", 0}, {"CODIGOPAGARCAB", 10}});
    apoio_contabil::InserirCfgFinanceiro(1, {{"CONTABILIZA", "1"}});
    // The [NUMNOT] marks are stored as they stand; nothing in this function replaces them with a
    // number.
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CONTABILIZA", "1"},
                                   {"CODIGOHISTCTBCLIENTE", 10}, {"COMPLHISTCTBCLIENTE", "NF [NUMNOT]."},
                                   {"CODIGOHISTCTBCLIENTERECEB", 11}, {"COMPLHISTCTBCLIENTERECEB", "Rec [NUMNOT]."}});
    apoio_contabil::InserirPessoaCliente(18, 700, QStringLiteral("Cliente Um Ltda"));
    // CLIENTE and PESSOAFINANCEIRO rows carry no office code, so the offices share one numbering.
    // Code 12 is already the entry of office 12 itself, and 18 is free; 19 and 20 go to office 3.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 18}, {"RAZAOSOCIALCLIENTE", "Cliente Um Ltda"}});
    // Services are numbered across the offices as well: 1 belongs to office 12, 2 is this one and
    // 3 belongs to office 3.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 2}, {"DESCRSERVICOESCRIT", "Honorários"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                   {"FORMAQTDADE", 1}});
    apoio_contabil::InserirTabelaCtb(1, 1, 31101, QStringLiteral("Receita [NUMNOT]."));
    apoio_contabil::VincularServicoCtb(1, 2, 1);
    // One invoice in each month of the period accounted later. DATABASENS is the first day of the
    // month of issue: 05/03/2024 gives 01/03/2024 and 02/04/2024 gives 01/04/2024.
    for (const auto& [nota, dia, valor] : {std::tuple{15, QDate(2024, 3, 5), "1000.00"}, std::tuple{16, QDate(2024, 4, 2), "500.00"}}) {
        apoio_faturamento::InserirNota(1, QStringLiteral("A"), nota,
                                       {{"CODIGOCLIENTE", 18}, {"VISTAPRAZO", 2}, {"DATAEMISSAONS", dia},
                                        {"DATABASENS", QDate(dia.year(), dia.month(), 1)}, {"VALORBRUTO", valor},
                                        {"VALORSERVICO", valor}, {"VALORLIQUIDO", valor},
                                        {"DATAHORALCTO", QDateTime(dia, QTime(8, 0))}});
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", nota}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 2}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", valor},
                                         {"VALORTOTALSERVNOTAITEM", valor}});
    }
}

QString contabilizarFaturamento(const QDate& inicio, const QDate& fim)
{
    // The lambda captures the two dates by reference, which holds because rodar calls it before
    // returning and doesn't keep it.
    return rodar("TTarvoDPGerarContabilizacao", [&](TnDMPowerParam& dp) {
        texto(dp, "pCodigoEscrit", QStringLiteral("1"));
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        texto(dp, "pDestino", QStringLiteral("2"));
        // A list even with a single choice, whereas the process of contabilizarPagamentos is given
        // its pGerar as a plain string.
        dp.Param(QStringLiteral("pGerar")).SetValue(QStringList{QStringLiteral("0")});
    });
}

QString contabilizarPagamentos(const QDate& inicio, const QDate& fim)
{
    return rodar("TnDovraDPGerarContabilizacao", [&](TnDMPowerParam& dp) {
        // Passed as an integer here, while the other processes of this program get the office's
        // code as text.
        dp.Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        dp.Param(QStringLiteral("pGerar")).SetValue(QStringLiteral("3"));
        dp.Param(QStringLiteral("pTipoCtb")).SetValue(QStringLiteral("2"));
        dp.Param(QStringLiteral("pGerarInscFederal")).SetValue(QStringLiteral("0"));
    });
}

// ------------------------------------------------------------- office 2

QString linhaRetorno(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(largura, u' ');
    // Positions count from 1, as bank layouts give them, so {77, "748"} fills indexes 76 to 78. As
    // many characters are replaced as the field has, which keeps the width; a field that ran past
    // `largura` would lengthen the line, and one that overlaps an earlier field overwrites it.
    for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
    return l;
}

// The return files the office read, written where TARVO_ANTERIOR_RETORNOS
// says (the dumps' folder keeps them: the bank's files as they came), or in
// `pasta`.
QString gravarRetorno(const QString& pasta, const QString& nome, const QStringList& linhas)
{
    const char* destino = std::getenv("TARVO_ANTERIOR_RETORNOS");
    // A variable that is set but empty counts as not set, and the file then goes to `pasta`, the
    // temporary folder of the test.
    const QString dir = destino && *destino ? QString::fromUtf8(destino) : pasta;
    QDir().mkpath(dir);
    const QString arquivo = QDir(dir).filePath(nome);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("retorno não gravado");
    // Latin-1 writes one byte per character, so the fixed positions stay where they are; in UTF-8
    // an accented letter would push the rest of its line. The file is opened without text mode, so
    // the CRLF ends, the last line's included, are written as given on every platform.
    f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // Closed before the path is returned, so that the process that opens it next finds the whole
    // contents.
    f.close();
    return arquivo;
}

QString lerRetorno(const QString& arquivo, const char* leiaute, const QDate& dataBaixa)
{
    return rodar("TTarvoDPGerarRetorno", [&](TnDMPowerParam& dp) {
        for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", QString()}, std::pair{"pCaminhoArquivo", arquivo},
                                          std::pair{"pLayout", QString::fromLatin1(leiaute)},
                                          std::pair{"pImportarTarifa", QStringLiteral("0")},
                                          std::pair{"pRelatorioProcesso", QStringLiteral("1")}})
            texto(dp, nome, valor);
        // An invalid QDate stands for no date given: the parameter is left untouched, not set to
        // an empty date.
        if (dataBaixa.isValid()) dp.Param(QStringLiteral("pDataBaixa")).SetAsDate(dataBaixa);
    });
}

// A Sicoob CNAB 240 segment T and its U: our-number `nosso`, paid `pago`
// (cents, 15 digits) on 20/03/2024, credited on 21/03/2024.
QStringList tituloSicoob(int seq, const char* nosso, const char* pago)
{
    const auto z = [](int n) { return QString(n, u'0'); };
    // Title 201 gives "00000020101014" at position 38: the number padded to nine digits and
    // "01014" after it. The T line has the face value, 100.00 for either title, and the U line the
    // amount paid, which is what makes 201 partial (000000000004000 is 40.00). The pair takes the
    // numbers `seq` and `seq + 1`, so the next title starts two further on.
    return {linhaRetorno(240, {{1, "75600013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"}, {16, "06"},
                               {18, "03069"}, {23, "3"}, {24, "000000123456"}, {36, "9"},
                               {38, QString::fromLatin1(nosso).rightJustified(9, u'0') + "01014"}, {58, "1"},
                               {59, QString::fromLatin1(nosso)}, {74, "01042024"}, {82, "000000000010000"}, {199, z(15)}}),
            linhaRetorno(240, {{1, "75600013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"}, {16, "06"},
                               {18, z(15)}, {33, z(15)}, {48, z(15)}, {63, z(15)}, {78, QString::fromLatin1(pago)},
                               {93, QString::fromLatin1(pago)}, {108, z(15)}, {123, z(15)}, {138, "20032024"},
                               {146, "21032024"}})};
}

QStringList receberRetornos(const QString& pasta)
{
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório Dois"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1},
                                {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "Escritório Dois"}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 2}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
    // Takes out whatever rows these two codes may already have, so that the inserts that follow
    // don't collide with them and the names are the ones given here.
    ExecutarSQLDireto(QStringLiteral("delete from BANCO where CODIGOBANCO in (1, 748)"));
    InserirLinha("BANCO", {{"CODIGOBANCO", 748}, {"NOMEBANCO", "SICREDI"}, {"POSTOBENEFICIARIO", "0"}});
    InserirLinha("BANCO", {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
    InserirLinha("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 123}, {"DIGITOAGENCIA", "45"}});
    // The beneficiary's code 12345 is repeated at position 27 of the Sicredi header; the two must
    // agree for the file to belong to this account.
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 7}, {"DESCRCAIXACONTA", "Sicredi"}, {"CODIGOBANCO", 748},
                                {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 98765}, {"DIGITOCONTA", "1"}, {"TAXAMULTACONTA", "2.00"},
                                {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"}, {"NUMEROCONVENIO", "1"},
                                {"CODIGOCEDENTE", "12345"}, {"NUMEROARQREM", 40}});
    // Sicoob's collection through the account of bank 1.
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 8}, {"DESCRCAIXACONTA", "Sicoob"}, {"CODIGOBANCO", 1},
                                {"NUMEROAGENCIA", 3069}, {"NUMEROCONTA", 123456}, {"DIGITOCONTA", "9"}, {"TAXAMULTACONTA", "0"},
                                {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}, {"NUMEROCONVENIO", "3294860"},
                                {"NUMEROCONVENIOREMESSA", "3294860"}, {"NUMEROARQREM", 7}});
    // NOSSONUMERO 7 is what the return line has as "00007" at position 51, after the year 24 and
    // the digit 2.
    apoio_faturamento::InserirContaReceber(2, QStringLiteral("101"), {{"VALORCR", "100.00"}, {"NOSSONUMERO", 7},
                                                                      {"CODIGOCAIXACONTA", 7}, {"DATAVCTOCR", QDate(2024, 3, 1)}});
    // Each title's our-number equals its document number, and is the one handed to tituloSicoob.
    // Branch 3069 and account 123456-9 of account 8 are likewise repeated in the lines of that
    // file.
    for (const auto& [dcto, nosso] : {std::pair{"201", 201}, std::pair{"202", 202}})
        apoio_faturamento::InserirContaReceber(2, QString::fromLatin1(dcto), {{"VALORCR", "100.00"}, {"NOSSONUMERO", nosso},
                                                                              {"CODIGOCAIXACONTA", 8},
                                                                              {"DATAVCTOCR", QDate(2024, 4, 1)}});
    // One text for each file, in the order of reading; the test checks every one of them.
    QStringList ditos;
    // Sicredi, 400 positions: header, the liquidation (occurrence 06) of
    // 100,00 on 15/03/2024, trailer; numbered at 395-400. Read with no
    // date given.
    const QStringList sicredi = {
        linhaRetorno(400, {{1, "02RETORNO01COBRANCA"}, {27, "12345"}, {77, "748"}, {80, "SICREDI"}, {395, "000001"}}),
        linhaRetorno(400, {{1, "1"}, {14, "A"}, {48, "24"}, {50, "2"}, {51, "00007"}, {109, "06"}, {111, "150324"},
                           {254, "0000000010000"}, {395, "000002"}}),
        linhaRetorno(400, {{1, "9"}, {395, "000003"}})};
    // The detail line's 0000000010000 at position 254 is in cents, the 100.00 of receivable 101,
    // and 150324 at 111 is the day of the occurrence. With the invalid QDate, lerRetorno sets no
    // receipt date.
    ditos << lerRetorno(gravarRetorno(pasta, QStringLiteral("CB150301.CRT"), sicredi), "7", QDate());
    // Sicoob, CNAB 240 (layout 33): 40,00 of title 201 (partly received)
    // and the whole 100,00 of 202, generated on 21/03/2024; read with the
    // receipt date 22/03/2024 given.
    QStringList sicoob{linhaRetorno(240, {{1, "75600000"}, {18, "2"}, {53, "03069"}, {58, "3"}, {59, "000000123456"},
                                          {71, "9"}, {144, "21032024"}}),
                       linhaRetorno(240, {{1, "75600011T01"}})};
    // The lines must stay in the order file header, batch header, T and U pairs, batch trailer,
    // file trailer. The first title takes sequence numbers 1 and 2, so the second starts at 3.
    sicoob << tituloSicoob(1, "201", "000000000004000") << tituloSicoob(3, "202", "000000000010000")
           << linhaRetorno(240, {{1, "75600015"}}) << linhaRetorno(240, {{1, "75699999"}});
    ditos << lerRetorno(gravarRetorno(pasta, QStringLiteral("sicoob240.ret"), sicoob), "33", QDate(2024, 3, 22));
    return ditos;
}

// ------------------------------------------------------------- office 3

void escritorioTres()
{
    // This office stands alone: it names no company and has its own service and clients, so it
    // needs no row of the other two.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 3}, {"NOMEESCRIT", "Escritório 3"}, {"SISTEMANFSE", 0}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 3}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 3}, {"DESCRSERVICOESCRIT", "Honorários mensais"},
                                   {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    for (int cliente : {19, 20}) {
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(cliente)}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 3}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        // Valid from 1 January 2024 and listed for all twelve months, so the run based on 15
        // January includes it: 100.00 for each of the two clients.
        InserirLinha("SERVICOFIXO", {{"CODIGOESCRIT", 3}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", 3},
                                     {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                     {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                                     {"PODEDUPLICARSN", "0"}, {"ORIGEMDADO", 1}});
    }
}

QString gerarNotas()
{
    // Follows the steps of rodar with the concrete class instead of the base one, so that
    // ModoTeste can be set on the object before the parameters and the run.
    auto* dp = CriarDMNovoComo<TTarvoDPGerarNotaFiscal>(QStringLiteral("TTarvoDPGerarNotaFiscal"));
    if (!dp) throw std::runtime_error("processo não registrado: TTarvoDPGerarNotaFiscal");
    TnDMGuard dono(dp);
    dp->ModoTeste = true;
    // Takes a QVariant, so the same call serves the texts and the two dates.
    const auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValorServicoFixo", "1");
    p("pGerarValoresServicoVariavel", "0");
    p("pHonorarioBalanco", "0");
    p("pDataBase", QDate(2024, 1, 15));
    p("pDataEmissao", QDate(2024, 1, 15));
    p("pCodigoEscrit", "3");
    p("pSerie", "A");
    // Numbering starts at 1 in series A; one invoice for each of clients 19 and 20 gives A1 and
    // A2.
    p("pNumeroInicialNota", "1");
    p("pDesconsidDataVcto", "0");
    p("pFormaPgto", "2");
    return Rodar(*dp);
}

// Puts back the process-wide state the test changes. GoogleTest calls TearDown after a skip or a
// failed assertion too, so it can't assume that the test got as far as connecting. Data modules
// are destroyed and open transactions rolled back before the connection moves to UrlBanco(), and
// the base TearDown comes last so that it works on the usual test database and not on the one just
// filled.
class PreencherVersaoAnterior : public TnTesteBanco {
protected:
    void TearDown() override
    {
        SetProduto(-1);
        SetRelogio(nullptr);
        DestruirTodosDM();
        auto& c = nDMConexao();
        while (c.InTransaction()) c.RollBack();
        c.Conectar(UrlBanco());
        TnTesteBanco::TearDown();
    }
};

TEST_F(PreencherVersaoAnterior, Escritorios)
{
    // Without an address, or with an empty one, nothing is touched: an ordinary run of the suite
    // passes over this test.
    const char* url = std::getenv("TARVO_ANTERIOR_URL");
    if (!url || !*url) GTEST_SKIP() << "TARVO_ANTERIOR_URL não dada";
    // The packages come before anything else because the processes are later created by class
    // name, and rodar and gerarNotas throw when a name isn't registered.
    nPacote_TarvoPkPb();
    nPacote_TarvoPk();
    nPacote_nDovraPkPb();
    nPacote_nDovraPk();
    nPacote_TarvoPkDevExpress();
    // Lives to the end of the body, so it answers for all the runs below and gives the former
    // handler back before TearDown.
    TDialogosSim dialogos;
    auto& c = nDMConexao();
    c.Conectar(QString::fromUtf8(url));
    c.SetUsuario(1, QStringLiteral("ADMIN"));
    // Creates the tables in the empty database; every insert below depends on it.
    c.AtualizarSchema();
    SetProduto(0);
    // A fixed clock, 20/06/2024 at 09:00, later than all the movements inserted, so that what the
    // processes read from it doesn't depend on the day the dumps are made.
    SetRelogio([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 0)); });

    // The three offices are filled before any process runs. Office 2 isn't here: receberRetornos
    // inserts its rows just before reading its files, and counts on the company inserted by this
    // first call.
    escritorioDoze();
    escritorioUm();
    escritorioTres();
    // Receives the return files when TARVO_ANTERIOR_RETORNOS isn't given; it is deleted with its
    // contents at the end of the test.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());

    // What each run said, for the one who remakes the dumps to read.
    const auto conferir = [](const char* o, const QString& t) {
        std::printf("%s: %s\n", o, t.toUtf8().constData());
        // The processes report a failure inside their text, so "<exce" is searched for there.
        // EXPECT, not ASSERT, lets the remaining runs go on and be printed even after one fails.
        EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << o;
    };
    conferir("duplicatas", integrarDuplicatas());
    conferir("notas", integrarNotas());
    // The period covers both invoices, 05/03 and 02/04; the payments below take April alone, where
    // 02/04 and 20/04 fall.
    conferir("faturamento", contabilizarFaturamento(QDate(2024, 3, 1), QDate(2024, 4, 30)));
    conferir("pagamentos", contabilizarPagamentos(QDate(2024, 4, 1), QDate(2024, 4, 30)));
    for (const QString& t : receberRetornos(pasta.path())) conferir("retorno", t);
    conferir("notas fiscais", gerarNotas());

    // What offices change after integrating: names.
    c.Executar(QStringLiteral("update PESSOAFINANCEIRO set NOME = 'Fornecedor B Ltda' where CODIGOPESSOAFIN = 6"));
    // The client's name stands in two tables, both written by cliente(), so the two updates go
    // together and use the same text.
    c.Executar(QStringLiteral("update PESSOAFINANCEIRO set NOME = 'Cliente Máscara Comércio Ltda' where CODIGOPESSOAFIN = 14"));
    c.Executar(QStringLiteral("update CLIENTE set RAZAOSOCIALCLIENTE = 'Cliente Máscara Comércio Ltda' where CODIGOCLIENTE = 14"));
}

} // namespace preencher_versao_anterior
