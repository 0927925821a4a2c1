/*
 * Puts the boleto process behind a parameter form and saves its result as a PDF. DataModuleCreate
 * copies the process's visible parameters from its form resource, so the form follows that
 * resource and not a list kept here. SelecionarReceber narrows those parameters to one receivable,
 * and the two static openers lead to it from plain values or from a dataset row. Executar checks
 * the cash account, asks for the file, hands the non-null parameters to a TnrwBoletoGrafico and
 * copies its messages back. These steps find parameters by name, so a name changed in the resource
 * must be changed here too.
 */
#include "TarvoRRBoletoGrafico_U.h"
#include "TarvoDPGerarBoletoGrafico_U.h"
#include "report/nrwBoletoGrafico.h"
#include "registration/nFormInterface.h"
#include "registration/nFormResource.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "campos/CONTARECEBER.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>

N_REGISTRAR_CLASSE(TTarvoRRBoletoGrafico);

namespace {
// Parameters of the process the report sets itself: the report's handle,
// and the switches of a graphic boleto.
bool parametroDoRelatorioBoleto(const QString& nome)
{
    // The match ignores case. DataModuleCreate skips these names while copying, and Executar later
    // gives the report its pBoletoPreImpresso and pBancoValidar.
    for (const char* p : {"pRelatorioProcesso", "pBancoValidar", "pBoletoGrafico", "pBoletoPreImpresso"})
        if (nome.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void copiarMensagensBoleto(const TnMensagem& origem, TnMensagem& destino)
{
    // Each child is added under the destination and then serves as the parent for its own
    // children, so order and nesting are kept. The top message is not copied here: the caller adds
    // it and passes the new node as the destination.
    for (const TnMensagem& f : origem.Filhos) copiarMensagensBoleto(f, TnMsgTree::AddFilho(destino, f.Tipo, f.Texto));
}
} // namespace

void TTarvoRRBoletoGrafico::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    const QString caminho = nCaminhoFormResource(ProcessoBoleto());
    // Without the resource there is no parameter list to copy, so a missing file stops the
    // creation before any parameter is added.
    if (!QFile::exists(caminho)) throw EnClasseNaoRegistrada(ProcessoBoleto());
    for (const TnParamDef& d : nLerFormResource(caminho).Params) {
        // A parameter skipped here is also absent from the loop in Executar, so a value the
        // resource gives it is not passed on by this class.
        if (!d.Visible || parametroDoRelatorioBoleto(d.Nome)) continue;
        TnParamItem& p = npqPowerParam.AddParam(d.Nome, TnTipoParamFromName(d.Tipo), d.Caption);
        p.Hint = d.Hint;
        p.Itens = d.Itens;
        p.Required = d.Required;
        p.Enabled = d.Enabled;
        p.Dicionario = d.Dicionario;
        p.LinkClasse = d.LinkClasse;
        p.TipoControle = d.TipoControle;
        // A default is set only when the resource has one. Executar leaves null parameters out, so
        // an unset one does not reach the report.
        if (d.Valor.isValid() && !d.Valor.isNull()) p.SetValue(d.Valor);
    }
    // The office of the selection, when there is one.
    if (const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        s && !s->IsNull() && s->AsString().toInt() > 0)
        Param(QStringLiteral("pCodigoEscrit")).SetValue(s->AsString());
}

// Both ends of a range get the same value, so the range holds one item. Document "123-2" with
// series "A" and invoice 123 gives invoices 123 to 123 and instalments 2 to 2; without a series,
// "123-2" goes whole into both document limits.
void TTarvoRRBoletoGrafico::SelecionarReceber(int codigoEscrit, const QString& numeroDcto, const QString& serie,
                                              const QVariant& numeroNS)
{
    auto definir = [this](const char* nome, const QVariant& valor) { Param(QString::fromLatin1(nome)).SetValue(valor); };
    // Cleared first because each path below sets only some of these. A document limit left from an
    // earlier selection would otherwise be combined with the new invoice limits, and a client left
    // there would narrow both.
    for (const char* nome : {"pCodigoCliente", "pSerieNS", "pNotaInicial", "pNotaFinal", "pParcelaInicial", "pParcelaFinal",
                             "pNumeroDctoInicial", "pNumeroDctoFinal"})
        definir(nome, QVariant());
    definir("pCodigoEscrit", QString::number(codigoEscrit));
    const QString dcto = numeroDcto.trimmed();
    if (serie.trimmed().isEmpty()) {
        definir("pNumeroDctoInicial", dcto);
        definir("pNumeroDctoFinal", dcto);
        return;
    }
    // A receivable of an invoice: its instalment is the document's text
    // after its first "-", "0" without one.
    definir("pSerieNS", serie.trimmed());
    definir("pNotaInicial", numeroNS.toString());
    definir("pNotaFinal", numeroNS.toString());
    const qsizetype traco = dcto.indexOf(u'-');
    bool ok = true;
    const QString parcela = traco < 0 ? QStringLiteral("0") : dcto.mid(traco + 1);
    // The conversion is only a test; the text itself is passed on. "10-2-1" leaves "2-1" and "10-"
    // leaves an empty text, neither of which is a number, so the instalment limits stay null and
    // only series and invoice narrow the selection.
    parcela.toLongLong(&ok);
    if (!ok) return;
    definir("pParcelaInicial", parcela);
    definir("pParcelaFinal", parcela);
}

void TTarvoRRBoletoGrafico::AbrirParaReceber(int codigoEscrit, const QString& numeroDcto, const QString& serie,
                                             const QVariant& numeroNS)
{
    // The guard holds the module while the modal form uses it, so it has to stay in scope until
    // nMostrarFormModal returns.
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoRRBoletoGrafico")));
    auto* relatorio = dynamic_cast<TTarvoRRBoletoGrafico*>(guarda.get());
    if (!relatorio) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoRRBoletoGrafico"));
    relatorio->SelecionarReceber(codigoEscrit, numeroDcto, serie, numeroNS);
    nMostrarFormModal(relatorio);
}

void TTarvoRRBoletoGrafico::AbrirDoReceber(TnClientDataSet& receber)
{
    if (!receber.Active() || receber.IsEmpty()) return;
    // A row being inserted is stopped here as well as one being edited, since only Browse passes.
    if (receber.State() != TnDataSetState::Browse) {
        nShowMessage(MsgGravarAntes());
        return;
    }
    // Series and invoice number are optional: a missing series field becomes an empty text, which
    // selects by document number, and a missing or null invoice number becomes an empty QVariant.
    // Office and document are read without a test, so the dataset must have them.
    TnField* numeroNS = receber.FindField(campos::CONTARECEBER::NUMERONS);
    TnField* serie = receber.FindField(campos::CONTARECEBER::SERIENS);
    AbrirParaReceber(receber.FieldByName(campos::CONTARECEBER::CODIGOESCRIT)->AsInteger(),
                     receber.FieldByName(campos::CONTARECEBER::NUMERODCTOCR)->AsString(), serie ? serie->AsString() : QString(),
                     numeroNS && !numeroNS->IsNull() ? numeroNS->Value() : QVariant());
}

void TTarvoRRBoletoGrafico::Executar()
{
    TnDMPowerParam::Executar();
    // The cash account's bank data are checked before the file is asked
    // for: a run that cannot make a boleto asks nothing.
    {
        // Text that is not a number converts to 0, so the query then looks for account 0. The
        // check applies only when a row is found.
        QSqlQuery c = nDMConexao().Executar(
            QStringLiteral("select CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, DIGITOCONTA, CODIGOCEDENTE from CAIXACONTA "
                           "where CODIGOCAIXACONTA = ?"),
            {Param(QStringLiteral("pCodigoCaixaConta")).GetAsString().trimmed().toLongLong()});
        if (c.next()) {
            const QString faltam = TTarvoDPGerarBoletoGrafico::DadosContaFaltando(c.value(0), c.value(1), c.value(2),
                                                                                 c.value(3), c.value(4));
            if (!faltam.isEmpty())
                throw EnParam(QStringLiteral("pCodigoCaixaConta"),
                              TTarvoDPGerarBoletoGrafico::MsgDadosConta() + u'(' + faltam + QStringLiteral(")."));
        }
    }
    QString arquivo = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Boletos.pdf"));
    // Cancelling the dialog and giving a blank name end the run in the same way, before the report
    // is created.
    if (!EscolherArquivoGravar(Caption, QStringLiteral("PDF (*.pdf)"), arquivo) || arquivo.trimmed().isEmpty()) throw EAbort();
    arquivo = arquivo.trimmed();

    // The report is local to this run, so its parameters and messages start afresh each time.
    TnrwBoletoGrafico relatorio(ProcessoBoleto());
    for (const auto& p : npqPowerParam.Params())
        if (!p->IsNull()) relatorio.SetParam(p->Nome, p->Value());
    // A receivable without a barcode takes an our-number; one that has its
    // boleto keeps it. The layout serves every bank: the account's own bank
    // is the layout's.
    relatorio.SetParam(QStringLiteral("pBoletoPreImpresso"), QStringLiteral("1"));
    QSqlQuery banco = nDMConexao().Executar(QStringLiteral("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                            {Param(QStringLiteral("pCodigoCaixaConta")).GetAsString().trimmed().toLongLong()});
    // Set after the loop above, so the account's bank replaces a value copied from the form. An
    // account that is not found, or has a null bank, leaves the parameter as it was.
    if (banco.next() && !banco.value(0).isNull()) relatorio.SetParam(QStringLiteral("pBancoValidar"), banco.value(0).toString());

    int paginas = 0;
    try {
        paginas = relatorio.GerarPdf(arquivo);
    } catch (...) {
        // The messages belong to the local report and would be lost with it when the exception
        // leaves this method. They are copied first, then the same exception goes on to the
        // caller.
        for (const TnMensagem& m : relatorio.ListaMensagem().Itens()) copiarMensagensBoleto(m, MsgTree().Add(m.Tipo, m.Texto));
        throw;
    }
    for (const TnMensagem& m : relatorio.ListaMensagem().Itens()) copiarMensagensBoleto(m, MsgTree().Add(m.Tipo, m.Texto));
    // The next our-number of the sequence, for a further run.
    const QVariant proximo = relatorio.Param(QStringLiteral("pNossoNumero")).Value();
    Param(QStringLiteral("pNossoNumero")).SetValue(proximo);
    if (paginas > 0) Msg(ntMsgInformacao, MsgArquivo().arg(paginas).arg(QDir::toNativeSeparators(arquivo)));
    else Msg(ntMsgAviso, MsgNenhumBoleto());
}
