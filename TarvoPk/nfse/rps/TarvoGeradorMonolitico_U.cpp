#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include <QRegularExpression>
#include <QScopeGuard>

void TTarvoGeradorMonolitico::Executar()
{
    CarregarParametros();
    FQtdeRps = 0;
    FArquivoGravado = false;
    FEncerrarRun = false;
    FArquivoLote.clear();
    FOcorreramErros = false;
    FNumeroLote = QString::number(FParLote);

    auto liberar = qScopeGuard([this] {
        ConfigurarProgressoParcial(0, QString());
        DestruirCursores();
    });
    AbrirCursorNotas();
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
        return;
    }
    curCFGESCRITORIO->First();
    CarregarCfgEscritorio();
    VerificarPrestador();
    if (FEncerrarRun) return;
    AbrirCursorServicoNotaComplem();
    CriarDocumento();

    ConfigurarProgressoParcial(curCFGESCRITORIO->RecordCount(), QStringLiteral("Gerando XML"));
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        IncProgressoParcial();
        AbrirCursorItensNota(Nota().CodigoEscrit.Valor, Nota().Serie.Texto(), Nota().Numero.Valor);
        if (!NotaEntraNoLote()) continue;
        GerarRps();
    }
    ConcluirDocumento();
    if (FOcorreramErros)
        Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado"));
    else {
        GravarLote();
        FArquivoGravado = true;
    }
    GravaLoteBanco();
    liberar.dismiss();
    ConfigurarProgressoParcial(0, QString());
    DestruirCursores();

    if (!FArquivoGravado) return;
    InformarArquivoGravado();
    if (AvancaLoteAposArquivo()) IncrementarNumeroLote();
    Transmitir();
}

void TTarvoGeradorMonolitico::InformarArquivoGravado()
{
    Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + FArquivoLote);
}

bool TTarvoGeradorMonolitico::NotaEntraNoLote()
{
    if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) return false;
    if (!curSERVICONOTACOMPLEM || !localizarComplemento()) return false;
    curSERVICONOTAITEM->First();
    return true;
}

bool TTarvoGeradorMonolitico::localizarComplemento()
{
    // The complements come in the invoices' order, one per invoice: the
    // invoice's own is mostly the current row or the next one. Any other
    // case is searched for over the whole cursor.
    TnClientDataSet& c = *curSERVICONOTACOMPLEM;
    const TnNotaRps& nota = Nota();
    const auto daNota = [&] {
        const TnComplementoRps& comp = Complemento();
        return !c.Eof() && !nota.Serie.Nulo && !nota.Numero.Nulo && !comp.Serie.Nulo && !comp.Numero.Nulo &&
               comp.Serie.Valor == nota.Serie.Valor && comp.Numero.Valor == nota.Numero.Valor;
    };
    if (daNota()) return true;
    const int antes = c.RecNo();
    if (!c.Eof()) {
        c.Next();
        if (daNota()) return true;
    }
    if (c.Locate(QStringLiteral("SERIENS;NUMERONS"), {nota.Serie.Texto(), nota.Numero.Valor})) return true;
    if (antes > 0) c.SetRecNo(antes);
    return false;
}

void TTarvoGeradorMonolitico::ConcluirDocumento()
{
    if (FQtdeRps == 0) RelatarProblema(QStringLiteral("Todos os RPS informados já foram cancelados."));
}

void TTarvoGeradorMonolitico::VerificarTomadorRps(const std::function<void(const QString&)>& ARelatar)
{
    const TnNotaRps& nota = Nota();
    const auto cliente = [&](const char* problema, const QString& valor) {
        ARelatar(QStringLiteral("Cliente ") + nota.CodigoCliente.Texto() + QString::fromUtf8(problema) + valor);
    };
    const auto letrasEDigitos = [](const QString& t) { return LimparStrToAlphaNumeric(t, QStringLiteral("0"), false, QString()); };
    if (!ValidarInscrFederal(letrasEDigitos(nota.TomadorDoc.Texto()))) cliente(" com CPF/CNPJ invalidos :", nota.TomadorDoc.Texto());
    if (nota.TomadorRazao.Nulo) cliente(" com RAZAO SOCIAL incorreto :", nota.TomadorRazao.Texto());
    if (letrasEDigitos(nota.TomadorCep.Texto()).size() != 8) cliente(" com CEP incorreto :", nota.TomadorCep.Texto());
    if (nota.TomadorLogradouro.Texto().isEmpty()) cliente(" com LOGRADOURO incorreto :", nota.TomadorLogradouro.Texto());
    if (nota.TomadorNumero.Nulo) cliente(" com NUMERO incorreto :", nota.TomadorNumero.Texto());
    if (nota.TomadorBairro.Texto().isEmpty()) cliente(" com BAIRRO incorreto :", nota.TomadorBairro.Texto());
}

void TTarvoGeradorMonolitico::RelatarProblema(const QString& AMensagem)
{
    Msg(ntMsgAviso, AMensagem);
    FOcorreramErros = true;
}

QString TTarvoGeradorMonolitico::CodigoSemPrimeiroPonto(const QString& ACodigo)
{
    QString c = ACodigo;
    const qsizetype i = c.indexOf(u'.');
    if (i >= 0) c.remove(i, 1);
    return c.trimmed();
}

QString TTarvoGeradorMonolitico::DeclararUtf8(const QString& AXml)
{
    static const QRegularExpression utf16(QStringLiteral("=\\s*([\"'])UTF-16"), QRegularExpression::CaseInsensitiveOption);
    QString xml = AXml;
    const QRegularExpressionMatch m = utf16.match(xml);
    if (m.hasMatch()) xml.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("=") + m.captured(1) + QStringLiteral("UTF-8"));
    return xml;
}

QString TTarvoGeradorMonolitico::TrocarPrimeiro(QString ATexto, const QString& ADe, const QString& APara)
{
    const qsizetype i = ATexto.indexOf(ADe);
    if (i >= 0) ATexto.replace(i, ADe.size(), APara);
    return ATexto;
}

const TTarvoGeradorMonolitico::TRetencaoRps TTarvoGeradorMonolitico::kRetencoesRps[5] = {
    {"ValorPis", &TnItemRps::ValorPis},   {"ValorCofins", &TnItemRps::ValorCofins}, {"ValorInss", &TnItemRps::ValorInss},
    {"ValorIr", &TnItemRps::ValorIrrf},   {"ValorCsll", &TnItemRps::ValorCsll},
};

TTarvoGeradorMonolitico::TValoresRps TTarvoGeradorMonolitico::CalcularValoresRps(const TnItemRps& AValores,
                                                                                 bool ADeduzirRessarcimentos,
                                                                                 bool ASomarDescontos)
{
    TValoresRps r;
    r.Servicos = Nota().ValorBruto.Valor;
    if (ADeduzirRessarcimentos) r.Servicos -= CalcularTotalServicosPorTipo(2);
    if (ASomarDescontos) r.Servicos += CalcularTotalServicosPorTipo(-2);
    r.Retido = AValores.ValorIssRetido.Valor;
    r.IssRetido = r.Retido.sign() > 0;
    r.Iss = AValores.ValorIss.Valor + r.Retido;
    r.Liquido = r.Servicos;
    for (const TRetencaoRps& t : kRetencoesRps) r.Liquido -= (AValores.*t.Valor).Valor;
    if (r.IssRetido) r.Liquido -= r.Retido;
    return r;
}
