/*
 * Builds an in-memory list of tax debts under one header row per office, handles their marks and
 * turns the marked debts into a PDF. Executar empties the list and m_debitos, then
 * AdicionarDebitos loads each chosen tax kind and stores every debt twice: as a row to show and as
 * a full record in m_debitos, joined by the row's ObjDarf. A row whose ObjDarf is null is an
 * office header. Marking by header relies on the index CODIGOESCRIT;OBJDARF keeping each header
 * directly before its office's debts.
 */
#include "TarvoDPEmitirDarfCodigoBarras_U.h"
#include "TarvoOrigemDarf_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "campos/IMPOSTO.h"
#include "campos/PESSOAFINANCEIRO.h"

N_REGISTRAR_CLASSE(TTarvoDPEmitirDarfCodigoBarras);

namespace {
namespace ld = campos::ListaDarf;
namespace od = campos::OrigemDarf;

const QString kUm = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

bool Cabecalho(const TnClientDataSet& ds) { return ds.FieldByName(ld::ObjDarf)->IsNull(); }
} // namespace

void TTarvoDPEmitirDarfCodigoBarras::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // m_lista owns the dataset. The public nClientDataSet only points to it and must not be
    // deleted.
    m_lista = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_lista.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*nClientDataSet, Recurso().Fields, Recurso().Arquivo);
    // Rows and marks live only in memory, so no change log is kept for them.
    nClientDataSet->LogChanges = false;
    nClientDataSet->CreateDataSet();
}

void TTarvoDPEmitirDarfCodigoBarras::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The visual part is attached through the hook, so this unit needs no widget code and also
    // works without a form.
    if (form) nExecutarGancho(GanchoFormEmitirDarf, *this, form);
}

const TnDadosSicalc* TTarvoDPEmitirDarfCodigoBarras::DadosSicalc(int objDarf) const
{
    // The pointer leads into the map: adding debts leaves it valid, but the next Executar clears
    // the map and ends it.
    auto it = m_debitos.find(objDarf);
    return it == m_debitos.end() ? nullptr : &it->second;
}

void TTarvoDPEmitirDarfCodigoBarras::Executar()
{
    TnDMPowerParam::Executar();
    TnClientDataSet* ds = nClientDataSet;
    // The index is dropped before the dataset is recreated empty, and set again below before the
    // first row goes in.
    ds->SetIndexFieldNames(QString());
    ds->Close();
    ds->CreateDataSet();
    // m_proximoObj is not reset with the map. If one run uses 1 to 5, the next starts at 6, so an
    // old number can't find a debt of the new run.
    m_debitos.clear();
    ds->SetIndexFieldNames(QStringLiteral("CODIGOESCRIT;OBJDARF"));
    const QStringList tipos = Param(QStringLiteral("pTipoImposto")).GetAsLista();
    if (tipos.contains(QStringLiteral("0"))) AdicionarDebitos(0);
    if (tipos.contains(QStringLiteral("1"))) AdicionarDebitos(1);
    ds->First();
}

// Adds the debts of one tax kind: 0 takes the IRRF origin, any other value the PIS/COFINS/CSLL
// one. Executar calls it at most once for each kind.
void TTarvoDPEmitirDarfCodigoBarras::AdicionarDebitos(int tipo)
{
    std::unique_ptr<TnOrigemDARF> origem;
    if (tipo == 0) origem = std::make_unique<TnOrigemDarfIRRF>();
    else origem = std::make_unique<TnOrigemDarfPISCOFINSCSLL>();
    origem->SetConfiguracao(0);
    origem->SetParametros(&npqPowerParam);
    origem->Carregar();
    TnClientDataSet* dados = origem->Dados();
    // Leaving here, before any header is made, keeps offices without debts out of the list.
    if (dados->IsEmpty()) return;
    // Office comes first in the order, so a change of code in the loop marks a new group and the
    // header search runs once per office.
    dados->SetIndexFieldNames(QStringLiteral("CODIGOESCRIT;") + origem->IndexFieldNames());

    TnClientDataSet* ds = nClientDataSet;
    int sequencia = 1;
    int escritAnterior = -1;
    for (dados->First(); !dados->Eof(); dados->Next()) {
        const int escrit = dados->FieldByName(od::CODIGOESCRIT)->AsInteger();
        if (escrit != escritAnterior) {
            escritAnterior = escrit;
            bool temCabecalho = false;
            // The other tax kind may already have listed this office. With office 3 in both kinds,
            // the second pass finds the first one's header and adds its debts under it. The scan
            // moves the list's cursor, which does no harm because the next step appends.
            for (ds->First(); !ds->Eof(); ds->Next())
                if (ds->FieldByName(ld::CodigoEscrit)->AsInteger() == escrit && Cabecalho(*ds)) temCabecalho = true;
            if (!temCabecalho) {
                ds->Append();
                ds->FieldByName(ld::CodigoEscrit)->SetAsInteger(escrit);
                ds->FieldByName(ld::NomeEscrit)->SetAsString(
                    PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                    TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {escrit})).toString());
                // Posted with ObjDarf left null, which is what makes this row a header.
                ds->Post();
            }
        }
        // The origin carries the tax code in VALOR4. Together with the variation it selects the
        // IMPOSTO row for the periodicity and the description.
        const int codigo = dados->FieldByName(od::VALOR4)->AsInteger();
        const int variacao = dados->FieldByName(od::VARIACAOIMPOSTO)->AsInteger();
        const TnCondicao imposto(QStringLiteral("CODIGOIMPOSTO = ? and VARIACAOIMPOSTO = ?"), {codigo, variacao});

        TnDadosSicalc dadosSicalc;
        dadosSicalc.Documento = DocumentoDarfDaOrigem(*dados);
        dadosSicalc.DataInicial = dados->FieldByName(od::DATAEMISSAO)->AsDate();
        dadosSicalc.Periodicidade =
            PegarValorCampo(campos::IMPOSTO::Tabela, campos::IMPOSTO::PERIODOAPURACAODCTF, imposto).toInt();
        dadosSicalc.DataBase = QDateTime::currentDateTime();
        dadosSicalc.Sequencia = sequencia++;
        const TnDocumentoDarf& doc = dadosSicalc.Documento;
        const int obj = m_proximoObj++;
        // The map keeps its own copy, while doc goes on referring to the local record until the
        // row is filled.
        m_debitos[obj] = dadosSicalc;

        ds->Append();
        ds->FieldByName(ld::CodigoEscrit)->SetAsInteger(escrit);
        ds->FieldByName(ld::NomeEmpresa)->SetAsString(dados->FieldByName(od::CODIGOCLIENTE)->AsString() +
                                                      QStringLiteral(" - ") + doc.Nome);
        ds->FieldByName(ld::PeriodoApuracao)->SetAsDate(doc.PeriodoApuracao);
        ds->FieldByName(ld::Vencimento)->SetAsDate(doc.Vencimento);
        // Code 12 with variation 3 shows as "12/3".
        ds->FieldByName(ld::Imposto)->SetAsString(QStringLiteral("%1/%2").arg(codigo).arg(variacao));
        ds->FieldByName(ld::DescricaoImposto)->SetAsString(
            PegarValorCampo(campos::IMPOSTO::Tabela, campos::IMPOSTO::DESCRIMPOSTO, imposto).toString().left(50));
        ds->FieldByName(ld::ValorDebito)->SetAsDecimal(doc.Principal);
        ds->FieldByName(ld::Multa)->SetAsDecimal(doc.Multa);
        ds->FieldByName(ld::Juro)->SetAsDecimal(doc.Juros);
        ds->FieldByName(ld::Total)->SetAsDecimal(doc.Total());
        ds->FieldByName(ld::ObjDarf)->SetAsInteger(obj);
        ds->Post();
    }
}

// Toggles the current row; an empty mark counts as unmarked and becomes "1". On a header the debts
// take the header's new value and are not toggled one by one: marking a header over one marked and
// one unmarked debt leaves both marked.
void TTarvoDPEmitirDarfCodigoBarras::MarcarSelecionado()
{
    TnClientDataSet* ds = nClientDataSet;
    if (ds->IsEmpty()) return;
    const QString novo = ds->FieldByName(ld::Preencher)->AsString() == kUm ? kZero : kUm;
    ds->Edit();
    ds->FieldByName(ld::Preencher)->SetAsString(novo);
    ds->Post();
    if (!Cabecalho(*ds)) return;
    // A header marks or clears its office's debts.
    const int cabecalho = ds->RecNo();
    // Runs to the next header or the end of the list. Preencher is not in the index, so posting a
    // mark doesn't move the row under the loop.
    for (ds->Next(); !ds->Eof() && !Cabecalho(*ds); ds->Next()) {
        ds->Edit();
        ds->FieldByName(ld::Preencher)->SetAsString(novo);
        ds->Post();
    }
    // Puts the cursor back on the header the user was on.
    ds->SetRecNo(cabecalho);
}

// Passes each row's present mark through novo and stores the answer, headers included, then goes
// to the first row. An empty list is left as it is.
void TTarvoDPEmitirDarfCodigoBarras::MarcarTodasLinhas(const std::function<QString(const QString&)>& novo)
{
    TnClientDataSet* ds = nClientDataSet;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ds->Edit();
        ds->FieldByName(ld::Preencher)->SetAsString(novo(ds->FieldByName(ld::Preencher)->AsString()));
        ds->Post();
    }
    ds->First();
}

void TTarvoDPEmitirDarfCodigoBarras::MarcarTodos() { MarcarTodasLinhas([](const QString&) { return kUm; }); }
void TTarvoDPEmitirDarfCodigoBarras::LimparSelecao() { MarcarTodasLinhas([](const QString&) { return kZero; }); }
void TTarvoDPEmitirDarfCodigoBarras::InverterSelecao()
{
    // Each row flips by its own mark, so a header can end up different from the debts below it.
    MarcarTodasLinhas([](const QString& v) { return v == kUm ? kZero : kUm; });
}

// Collects the marked debts first and writes the file once at the end. The inner try confines an
// error to its debt, while the outer one catches a failure of the PDF itself.
int TTarvoDPEmitirDarfCodigoBarras::GerarArquivoPdf(const QString& arquivo)
{
    TnClientDataSet* ds = nClientDataSet;
    LimparMsgLista();
    QList<TnDocumentoDarf> documentos;
    SetProgressoVisivel(true);
    ConfigurarProgressoTotal(ds->RecordCount());
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // Counted before the skip, because the total covers headers and unmarked rows too.
            IncProgressoTotal();
            if (ds->FieldByName(ld::Preencher)->AsString() != kUm || Cabecalho(*ds)) continue;
            try {
                const TnDadosSicalc* d = DadosSicalc(ds->FieldByName(ld::ObjDarf)->AsInteger());
                if (!d) throw EnException(QStringLiteral("Débito não encontrado: %1.").arg(ds->FieldByName(ld::NomeEmpresa)->AsString()));
                documentos << d->Documento;
            } catch (const EnException& e) {
                Msg(ntMsgErro, e.Message());
            }
        }
        // With nothing collected no file is written, yet the closing message still appears and the
        // answer is 0.
        if (!documentos.isEmpty()) GerarPdfDarf(documentos, arquivo);
        Msg(ntMsgInformacao, QStringLiteral("Processo Concluído"));
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
        // Emptied so that a failed file answers 0 and not the number of slips collected.
        documentos.clear();
    }
    SetProgressoVisivel(false);
    ds->First();
    return documentos.size();
}
