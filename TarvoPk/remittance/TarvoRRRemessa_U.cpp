/*
 * Turns the titles of a bank file run into a PDF listing. Executar creates an empty data set, has
 * the virtual MontarListagem fill it, hands it to the query report and announces the PDF's path.
 * MontarListagem gets the data module from a parameter and takes the rows from its in-memory
 * listing when that holds some, otherwise from its data set; both ways use the same column table.
 * The return variant has more columns and adds a reason derived from the row's status.
 */
#include "remittance/TarvoRRRemessa_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "registration/nDMClientDataSet.h"
#include "report/nrwRelatorioConsulta.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "core/nExceptions.h"

N_REGISTRAR_CLASSE(TTarvoRRRemessa);
N_REGISTRAR_CLASSE(TTarvoRRRetorno);

namespace {

// The listing's own column with the reason of a return row's status.
const QString kMotivo = QStringLiteral("Motivo");

// `campo` names the column both in the source rows and in the listing, so it must match the
// source's field name for its values to be copied. `tamanho` is the length of a String and the
// decimals of a Decimal; dates and integers give 0.
struct TnColunaListagem {
    const char* campo;
    const char* titulo;
    TnFieldType tipo;
    int tamanho;
};

// The columns of a listing, its data set created empty.
void DefinirColunas(const QList<TnColunaListagem>& colunas, TnClientDataSet& lista)
{
    for (const TnColunaListagem& c : colunas) {
        TnField* f = lista.AddField(QString::fromLatin1(c.campo), c.tipo, c.tamanho, c.tipo == TnFieldType::Decimal ? 15 : 0);
        f->DisplayLabel = QString::fromUtf8(c.titulo);
        if (c.tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
        if (c.tipo == TnFieldType::Date) f->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    }
    lista.CreateDataSet();
}

// Copies the columns of the remittance rows into a listing of their own.
void CopiarColunas(TnDMClientDataSet* dados, const QList<TnColunaListagem>& colunas, TnClientDataSet& lista,
                   const std::function<void(TnClientDataSet&)>& extra = {})
{
    DefinirColunas(colunas, lista);
    TnClientDataSet& origem = *dados->nClientDataSet;
    // This moves the source's own cursor and leaves it past the last row; a caller that needs its
    // position must save it first.
    for (origem.First(); !origem.Eof(); origem.Next()) {
        lista.Append();
        // A column the source lacks is left unset instead of raising, which lets the return's
        // table name "Motivo" and have `extra` fill it.
        for (const TnColunaListagem& c : colunas)
            if (TnField* f = origem.FindField(QString::fromLatin1(c.campo)))
                lista.FieldByName(QString::fromLatin1(c.campo))->SetValue(f->Value());
        // `extra` runs before Post, while the new row is still being filled and the source still
        // stands on the row copied.
        if (extra) extra(lista);
        lista.Post();
    }
}

} // namespace

QString TTarvoRRRemessa::ArquivoPdf()
{
    // The bank file's own extension is kept, so the PDF gets a different name and does not
    // overwrite it.
    return Param(QStringLiteral("pCaminhoArquivo")).GetAsString().trimmed() + QStringLiteral(".pdf");
}

TnDMClientDataSet* TTarvoRRRemessa::DadosRemessa()
{
    // A missing parameter, or a value of another type, gives null, which MontarListagem turns into
    // MsgSemDados. The pointer is borrowed: nothing here deletes it.
    TnParamItem* p = npqPowerParam.FindParam(QStringLiteral("pClientDataSet"));
    return p ? p->Value().value<TnDMClientDataSet*>() : nullptr;
}

void TTarvoRRRemessa::MontarListagem(TnClientDataSet& lista)
{
    TnDMClientDataSet* dados = DadosRemessa();
    if (!dados) throw EnException(MsgSemDados());
    const QList<TnColunaListagem> colunas{{"NumeroDctoCR", "Documento", TnFieldType::String, 30},
                                          {"RazaoSocialCliente", "Cliente", TnFieldType::String, 100},
                                          {"NossoNumero", "Nosso Número", TnFieldType::String, 30},
                                          {"DataVctoCR", "Vencimento", TnFieldType::Date, 0},
                                          {"ValorCR", "Valor", TnFieldType::Decimal, 2}};
    // A layout that reads the rows once leaves them in the listing of the
    // data module.
    auto* remessa = dynamic_cast<TTarvoDMRemessa*>(dados);
    // The cast gives null for a data module of another class; then, as with an empty listing, the
    // rows come from the data set.
    if (remessa && remessa->Listagem().Quantidade() > 0) {
        DefinirColunas(colunas, lista);
        remessa->Listagem().Percorrer([&](const TnRegistroRemessa& r) {
            lista.Append();
            // Empty texts and invalid dates are stored as null, while the amount is stored even
            // when it is zero.
            lista.FieldByName(campos::Remessa::NumeroDctoCR)->SetValue(r.NumeroDctoCR.isEmpty() ? QVariant() : QVariant(r.NumeroDctoCR));
            lista.FieldByName(campos::Remessa::RazaoSocialCliente)
                ->SetValue(r.RazaoSocialCliente.isEmpty() ? QVariant() : QVariant(r.RazaoSocialCliente));
            lista.FieldByName(campos::Remessa::NossoNumero)->SetValue(r.NossoNumero.isEmpty() ? QVariant() : QVariant(r.NossoNumero));
            lista.FieldByName(campos::Remessa::DataVctoCR)->SetValue(r.DataVctoCR.isValid() ? QVariant(r.DataVctoCR) : QVariant());
            lista.FieldByName(campos::Remessa::ValorCR)->SetAsDecimal(r.ValorCR);
            lista.Post();
        });
        return;
    }
    CopiarColunas(dados, colunas, lista);
}

void TTarvoRRRemessa::Executar()
{
    TnClientDataSet lista;
    MontarListagem(lista);
    // The report gets a pointer to `lista`, which is declared first and so outlives it.
    TnrwRelatorioConsulta relatorio(&lista);
    relatorio.Titulo = Caption;
    relatorio.Selecao = {QStringLiteral("Arquivo: ") + Param(QStringLiteral("pCaminhoArquivo")).GetAsString()};
    relatorio.GerarPdf(ArquivoPdf());
    Msg(ntMsgInformacao, ArquivoPdf());
}

// A status outside 1 to 6, 0 included, has no text; a new status needs its case here, or its rows
// are listed as if they had been posted.
QString TTarvoRRRetorno::Motivo(int status)
{
    switch (status) {
    case 1: return QStringLiteral("Título não está em aberto.");
    case 2: return QStringLiteral("Recebimento já existente.");
    case 3: return QStringLiteral("Ocorrência não baixada.");
    case 4: return QStringLiteral("Recebimento com a mesma chave já lançado.");
    case 5: return QStringLiteral("Recebimento recusado ao gravar.");
    case 6: return QStringLiteral("Nosso número em mais de um título em aberto.");
    default: return QString();
    }
}

// In return rows TipoInscr carries the posting status and DataEmissaoCR is listed as the payment
// date. A row with status 3 shows 3 under "Situação" and "Ocorrência não baixada." under "Motivo".
void TTarvoRRRetorno::MontarListagem(TnClientDataSet& lista)
{
    TnDMClientDataSet* dados = DadosRemessa();
    if (!dados) throw EnException(MsgSemDados());
    const QList<TnColunaListagem> colunas{{"NumeroDctoCR", "Documento", TnFieldType::String, 30},
                                          {"RazaoSocialCliente", "Cliente", TnFieldType::String, 100},
                                          {"NossoNumero", "Nosso Número", TnFieldType::String, 30},
                                          {"DataVctoCR", "Vencimento", TnFieldType::Date, 0},
                                          {"DataEmissaoCR", "Pagamento", TnFieldType::Date, 0},
                                          {"ValorCR", "Valor", TnFieldType::Decimal, 2},
                                          {"TaxaJuroConta", "Juros", TnFieldType::Decimal, 2},
                                          {"TaxaMultaConta", "Multa", TnFieldType::Decimal, 2},
                                          {"DescontoConta", "Desconto", TnFieldType::Decimal, 2},
                                          {"TarifaBancaria", "Tarifa", TnFieldType::Decimal, 2},
                                          {"TipoInscr", "Situação", TnFieldType::Integer, 0},
                                          {"Motivo", "Motivo", TnFieldType::String, 60}};
    // A return read leaves its rows in the listing of the data module.
    auto* remessa = dynamic_cast<TTarvoDMRemessa*>(dados);
    if (remessa && remessa->Listagem().Quantidade() > 0) {
        DefinirColunas(colunas, lista);
        auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        remessa->Listagem().Percorrer([&](const TnRegistroRemessa& r) {
            lista.Append();
            lista.FieldByName(campos::Remessa::NumeroDctoCR)->SetValue(texto(r.NumeroDctoCR));
            lista.FieldByName(campos::Remessa::RazaoSocialCliente)->SetValue(texto(r.RazaoSocialCliente));
            lista.FieldByName(campos::Remessa::NossoNumero)->SetValue(texto(r.NossoNumero));
            lista.FieldByName(campos::Remessa::DataVctoCR)->SetValue(data(r.DataVctoCR));
            lista.FieldByName(campos::Remessa::DataEmissaoCR)->SetValue(data(r.DataEmissaoCR));
            lista.FieldByName(campos::Remessa::ValorCR)->SetAsDecimal(r.ValorCR);
            lista.FieldByName(campos::Remessa::TaxaJuroConta)->SetAsDecimal(r.TaxaJuroConta);
            lista.FieldByName(campos::Remessa::TaxaMultaConta)->SetAsDecimal(r.TaxaMultaConta);
            lista.FieldByName(campos::Remessa::DescontoConta)->SetAsDecimal(r.DescontoConta);
            lista.FieldByName(campos::Remessa::TarifaBancaria)->SetAsDecimal(r.TarifaBancaria);
            lista.FieldByName(campos::Remessa::TipoInscr)->SetValue(r.TipoInscr);
            lista.FieldByName(kMotivo)->SetValue(Motivo(r.TipoInscr));
            lista.Post();
        });
        return;
    }
    TnClientDataSet& origem = *dados->nClientDataSet;
    CopiarColunas(dados, colunas, lista, [&origem](TnClientDataSet& l) {
        // `origem` is the data set CopiarColunas is walking, so this reads the status of the row
        // being copied; without the column the status counts as 0.
        const TnField* s = origem.FindField(campos::Remessa::TipoInscr);
        l.FieldByName(kMotivo)->SetValue(Motivo(s ? s->AsInteger() : 0));
    });
}

// The base run still calls MontarListagem virtually, so the return's columns and reasons are the
// ones used.
void TTarvoRRRetorno::Executar() { TTarvoRRRemessa::Executar(); }
